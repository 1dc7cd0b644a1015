#include "installer/system/win32/pending_file_operations.h"

#include <windows.h>

#include <functional>
#include <string_view>

#include "platform/wide_text.h"

namespace installer {

namespace {

constexpr const wchar_t* kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kPendingValue = L"PendingFileRenameOperations";

// The list as Windows keeps it: pairs of strings, each path written
// "\??\C:\...", a replacing move's target marked with a leading "!".
struct RawPair {
  std::wstring from, to;
};

class SessionManagerKey {
public:
  explicit SessionManagerKey(REGSAM access) {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  SessionManagerKey(const SessionManagerKey&) = delete;
  SessionManagerKey& operator=(const SessionManagerKey&) = delete;
  ~SessionManagerKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY Get() const { return key_; }

private:
  HKEY key_ = nullptr;
};

// Read in UTF-16: the list holds other programs' paths too, which must come
// back unchanged when it is written again.
std::vector<RawPair> ReadPairs(HKEY key) {
  std::vector<RawPair> pairs;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, kPendingValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_MULTI_SZ)
    return pairs;
  std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, kPendingValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return pairs;
  data.resize(size / sizeof(wchar_t));
  std::vector<std::wstring> strings;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t end = data.find(L'\0', at);
    strings.push_back(data.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  // The list ends with an empty string, which a deletion's empty target
  // must not be taken for: the strings are taken in pairs.
  for (std::size_t i = 0; i + 1 < strings.size(); i += 2) pairs.push_back({strings[i], strings[i + 1]});
  return pairs;
}

bool WritePairs(HKEY key, const std::vector<RawPair>& pairs) {
  if (pairs.empty()) return RegDeleteValueW(key, kPendingValue) == ERROR_SUCCESS;
  std::wstring data;
  for (const RawPair& pair : pairs) data += pair.from + L'\0' + pair.to + L'\0';
  data += L'\0';
  return RegSetValueExW(key, kPendingValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

std::wstring Plain(std::wstring_view path) {
  if (!path.empty() && path.front() == L'!') path.remove_prefix(1);
  if (path.substr(0, 4) == L"\\??\\") path.remove_prefix(4);
  return std::wstring(path);
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// Takes the pairs `drop` picks off the list; those taken, or none when the
// list could not be written again.
std::vector<RawPair> TakeOff(const std::function<bool(const RawPair&)>& drop) {
  const SessionManagerKey key(KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (!key.Get()) return {};
  std::vector<RawPair> kept, taken;
  for (RawPair& pair : ReadPairs(key.Get())) (drop(pair) ? taken : kept).push_back(std::move(pair));
  if (taken.empty() || !WritePairs(key.Get(), kept)) return {};
  return taken;
}

}  // namespace

std::vector<PendingFileOperation> PendingFileOperations() {
  std::vector<PendingFileOperation> operations;
  const SessionManagerKey key(KEY_QUERY_VALUE);
  if (!key.Get()) return operations;
  for (const RawPair& pair : ReadPairs(key.Get()))
    operations.push_back({platform::Ansi(Plain(pair.from)), platform::Ansi(Plain(pair.to))});
  return operations;
}

bool CancelPendingDeletion(const std::string& path) {
  const std::wstring file = platform::Wide(path);
  return !TakeOff([&file](const RawPair& pair) { return pair.to.empty() && SamePath(Plain(pair.from), file); }).empty();
}

bool CancelPendingReplacements(const std::string& path) {
  const std::wstring file = platform::Wide(path);
  const std::vector<RawPair> taken =
      TakeOff([&file](const RawPair& pair) { return !pair.to.empty() && SamePath(Plain(pair.to), file); });
  // The copy that was to move is of no use now; one held open goes when
  // Windows next starts, as the move would have taken it.
  for (const RawPair& pair : taken) {
    const std::wstring copy = Plain(pair.from);
    if (!DeleteFileW(copy.c_str()) && GetFileAttributesW(copy.c_str()) != INVALID_FILE_ATTRIBUTES)
      MoveFileExW(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
  return !taken.empty();
}

}  // namespace installer
