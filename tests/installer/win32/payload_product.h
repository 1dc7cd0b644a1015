#pragma once
// A product generated for the tests that install, fail, cancel and remove
// as administrators do: files of 1 KB to 1 MB (each of its own size and
// bytes) in a tree three folders deep below the installation folder, a
// Start-menu shortcut to the first, one registry value, and the
// programs-list entry every installation writes; Corvane.exe beside it
// under a name of this process's own. Optionally a COM server in the
// middle of the files that holds the run there (waiting_server.c), and a
// program run after the installation (the tests' helper program, from the
// installer's folder). Names carry this process's number, so that tests
// side by side in one prefix keep apart.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/win32/prefix_listing.h"

namespace install_testing {

struct PayloadOptions {
  int files = 60;
  bool silent = true;         // the product's own silentMode
  bool waitingServer = false;  // after half of the files
  std::string postInstallParameters;  // empty: no program after the installation
};

class PayloadProduct {
public:
  explicit PayloadProduct(const PayloadOptions& options = {});
  PayloadProduct(const PayloadProduct&) = delete;
  PayloadProduct& operator=(const PayloadProduct&) = delete;
  // What a run of the test may have left of the product outside the test's
  // own folder goes.
  ~PayloadProduct();

  struct File {
    std::string name;    // in the distribution folder
    std::string target;  // where the installation puts it
  };

  const std::string& Name() const { return name_; }
  std::string Installer() const;  // in the distribution folder
  std::string Distribution() const { return distribution_.Path(); }
  std::string InstallFolder() const;
  std::string ShortcutFile() const;
  std::string RecordPath() const;  // the first record, <system folder>\<product>.un0
  std::string SystemCopy() const;  // the installer's copy in the system folder
  std::string Journal() const;     // where a run keeps its journal
  const std::vector<File>& Files() const { return files_; }
  std::string RegistryKey() const { return "Software\\" + name_; }  // below HKEY_CURRENT_USER
  // The test's own folder, for files the test makes.
  std::string Own(const std::string& name) const { return own_.File(name); }

  // Every file and folder below C:\ (but the temporary folders the tests of
  // the prefix share, and Windows' own temp), and the registry keys an
  // installation touches; the differences are kept only where they name
  // this product, its installer or the test's folders.
  testing_support::Listing TakeListing() const;
  std::vector<std::string> Differences(const testing_support::Listing& before,
                                       const testing_support::Listing& after) const;

private:
  testing_support::TempDir own_, distribution_;
  std::string name_, installerName_, sharedTemp_;
  std::vector<File> files_;
};

// The bytes of a whole file; empty when it cannot be read.
std::string FileBytes(const std::string& path);

}  // namespace install_testing
