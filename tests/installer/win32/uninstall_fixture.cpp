/*
 * Gives a test a product name and an installer program of its own, and removes what an
 * installation under them leaves in the system folder and the registry. The record paths and the
 * uninstall key derive from the product name, the system copy from the program's file name, so the
 * destructor needs no list of what was written. Code that changes how either string is built
 * changes what gets cleaned up.
 */
#include "tests/installer/win32/uninstall_fixture.h"

#include <shlwapi.h>

#include <atomic>
#include <stdexcept>

#include "installer/corvane_types.h"
#include "tests/installer/win32/helper_process.h"
#include "win32_kit/registry_key.h"

namespace install_testing {

namespace {

// Atomic, so that objects made on different threads still get different numbers.
std::atomic<int> products{0};
constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

}  // namespace

TestProduct::TestProduct(const std::string& suffix) {
  const std::string id = std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++products);
  name_ = "Ventara uninstall test " + id + suffix;
  program_ = distribution_.File("UnTest" + id + ".exe");
  if (!CopyFileA(HelperPath().c_str(), program_.c_str(), FALSE)) throw std::runtime_error("cannot copy the helper");
}

TestProduct::~TestProduct() {
  // Covers .un0 to .un9 only. Results are ignored, since a test may have written none of them.
  for (int n = 0; n < 10; ++n) DeleteFileA(RecordPath(n).c_str());
  RemoveKeyTree(HKEY_LOCAL_MACHINE, UninstallKey());
  DeleteFileA(SystemCopy().c_str());
  // SharedDLLs belongs to the whole machine, so only this product's value is deleted, never the
  // key.
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, kSharedDlls, KEY_SET_VALUE);
  if (key) RegDeleteValueA(key.Get(), SystemCopy().c_str());
}

void TestProduct::Prepare(TPalmInstaller& in) const {
  in.productName = name_;
  in.installerPath = program_;
}

// Keeps the file name after the last backslash: a program ...\UnTest1200-1.exe maps to
// UnTest1200-1.exe in the system folder.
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
  return static_cast<bool>(win32_kit::RegistryKey::Open(root, path, KEY_READ));
}

void CreateKey(HKEY root, const std::string& path) {
  if (!win32_kit::RegistryKey::Create(root, path, KEY_WRITE)) throw std::runtime_error("cannot create " + path);
}

// Takes the subkeys too, which RegDeleteKeyA would refuse to do.
void RemoveKeyTree(HKEY root, const std::string& path) { SHDeleteKeyA(root, path.c_str()); }

std::optional<std::string> ReadString(HKEY root, const std::string& path, const char* name) {
  char value[2048];
  DWORD size = sizeof value, type = 0;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(root, path, KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  const LONG result = RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  // The registry may hold a string with or without its terminator: "abc" stored as 4 or as 3 bytes
  // gives "abc" both times. The test of size comes first so that an empty value does not index
  // before the buffer.
  return std::string(value, size && value[size - 1] == '\0' ? size - 1 : size);
}

// Sets the count outright, replacing any earlier one; the file's full path is the name of the
// value.
void SetSharedCount(const std::string& path, DWORD count) {
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Create(HKEY_LOCAL_MACHINE, kSharedDlls, KEY_SET_VALUE);
  if (!key) throw std::runtime_error("cannot open SharedDLLs");
  RegSetValueExA(key.Get(), path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
}

}  // namespace install_testing
