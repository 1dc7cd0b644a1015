#pragma once
// What the uninstall tests share: a product whose name is this process's
// own (its records, programs-list entry and installer copy removed at the
// end), and registry helpers.
#include <windows.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

class TPalmInstaller;

namespace install_testing {

// A product name unique to this process and object, and the installer
// program it is installed by: a copy of the tests' helper program (version
// 1.2.3.4) under a name of its own in a distribution folder. Everything the
// writer may leave in the system folder and the registry for this product
// goes when the object does.
class TestProduct {
public:
  // `suffix` (ANSI) ends the name.
  explicit TestProduct(const std::string& suffix = "");
  TestProduct(const TestProduct&) = delete;
  TestProduct& operator=(const TestProduct&) = delete;
  ~TestProduct();

  // Sets the product's name and installer program.
  void Prepare(TPalmInstaller& in) const;

  const std::string& Name() const { return name_; }
  const std::string& Program() const { return program_; }  // in the distribution folder
  std::string SystemCopy() const;                           // the installer's copy in the system folder
  std::string RecordPath(int n) const;                      // <system folder>\<product>.unN
  std::string UninstallKey() const;                         // below HKEY_LOCAL_MACHINE, no leading backslash

private:
  testing_support::TempDir distribution_;
  std::string name_, program_;
};

std::string SystemFolder();
bool KeyExists(HKEY root, const std::string& path);
void CreateKey(HKEY root, const std::string& path);
void RemoveKeyTree(HKEY root, const std::string& path);
std::optional<std::string> ReadString(HKEY root, const std::string& path, const char* name);
void SetSharedCount(const std::string& path, DWORD count);

}  // namespace install_testing
