/*
 * Gives each test a product of its own in the real system folder and registry, and clears away
 * what installing it may have left there. The constructor settles a name and a program file,
 * Prepare hands them to an installer model, and the path methods derive from them the places that
 * tests check and the destructor cleans. Tests using it need the right to write to the system
 * folder and HKEY_LOCAL_MACHINE.
 */
#include "tests/installer/win32/uninstall_fixture.h"

#include <shlwapi.h>

#include <atomic>
#include <stdexcept>

#include "installer/corvane_types.h"
#include "tests/installer/win32/helper_process.h"

namespace install_testing {

namespace {

// Shared by the products of one process; the increment comes before the use, so the first product
// in process 1234 gets the id "1234-1".
std::atomic<int> products{0};

}  // namespace

TestProduct::TestProduct(const std::string& suffix) {
  const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++products);
  name_ = "Ventara uninstall test " + id + suffix;
  program_ = distribution_.File("UnTest" + id + ".exe");
  // If this throws, the destructor does not run, but nothing outside the distribution folder has
  // been made yet.
  if (!CopyFileA(HelperPath().c_str(), program_.c_str(), FALSE)) throw std::runtime_error("cannot copy the helper");
}

TestProduct::~TestProduct() {
  // Covers .un0 to .un9; a test that writes more records for one product must raise this limit.
  // Deleting a file that is not there just fails.
  for (int n = 0; n < 10; ++n) DeleteFileA(RecordPath(n).c_str());
  RemoveKeyTree(HKEY_LOCAL_MACHINE, UninstallKey());
  DeleteFileA(SystemCopy().c_str());
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, KEY_SET_VALUE,
                    &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, SystemCopy().c_str());
    RegCloseKey(key);
  }
}

void TestProduct::Prepare(TPalmInstaller& in) const {
  in.productName = name_;
  in.installerPath = program_;
}

std::string TestProduct::SystemCopy() const { return SystemFolder() + "\\" + program_.substr(program_.rfind('\\') + 1); }

std::string TestProduct::RecordPath(int n) const { return SystemFolder() + "\\" + name_ + ".un" + std::to_string(n); }

std::string TestProduct::UninstallKey() const {
  return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name_;
}

std::string SystemFolder() {
  char path[MAX_PATH];
  const UINT n = GetSystemDirectoryA(path, MAX_PATH);
  return std::string(path, n);
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void CreateKey(HKEY root, const std::string& path) {
  HKEY key;
  if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot create " + path);
  RegCloseKey(key);
}

// Deletes subkeys as well. The result is ignored, because the key is often gone already.
void RemoveKeyTree(HKEY root, const std::string& path) { SHDeleteKeyA(root, path.c_str()); }

std::optional<std::string> ReadString(HKEY root, const std::string& path, const char* name) {
  char value[2048];
  DWORD size = sizeof value, type = 0;
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
  const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  // Registry text may be stored with or without its terminator, so one closing zero is dropped:
  // "abc" stored as 4 bytes gives 3 characters. The size is tested first because empty data has no
  // last byte.
  return std::string(value, size && value[size - 1] == '\0' ? size - 1 : size);
}

void SetSharedCount(const std::string& path, DWORD count) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    throw std::runtime_error("cannot open SharedDLLs");
  RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  RegCloseKey(key);
}

}  // namespace install_testing
