/*
 * Builds a throwaway product on disk: generated files, the installer under a name of its own and a
 * settings.xml that ties them together. The constructor writes only to the distribution folder,
 * and records in files_ where each file should land, so a test can run the installer and compare.
 * The path methods derive every location from name_ and installerName_, and the settings, the
 * listings and the destructor all rely on those same strings. The destructor then clears what runs
 * left in the system and program folders, the Start menu and the registry.
 */
#include "tests/installer/win32/payload_product.h"

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "installer/steps/win32/run_undo.h"
#include "installer/system/win32/system_folders.h"
#include "tests/support/win32/installed_items.h"
#include "tools/program_driver/win32/process_runner.h"

namespace install_testing {

namespace {

// Inside this namespace the two-argument function hides the Win32 WriteFile. The explicit flush
// brings a failed write to light here, as the stream's destructor would swallow it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// 1 KB, 2 KB ... 1 MB in turn, each a few bytes off so that no two files
// have the same size; bytes from a generator seeded by the file's number.
std::string PayloadBytes(int n) {
  // n = 0 gives 1024 bytes, n = 10 gives 1048566 and n = 11 starts again at 1013. Files with the
  // same shift differ by their n. The subtraction is unsigned, so n must stay below 1034, where
  // 1024 - n would wrap.
  const std::size_t size = (std::size_t{1024} << (n % 11)) - static_cast<std::size_t>(n);
  std::string bytes(size, '\0');
  std::uint32_t state = 2166136261u ^ static_cast<std::uint32_t>(n);
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// Depth 0 to 3 below the installation folder, in turn.
std::string SubFolder(int n) {
  // Element 0 is never read, as the loop starts at 1. n = 7 has depth 3 and gives
  // \data1\lib1\deep1; n = 4 has depth 0 and gives an empty string, the installation folder
  // itself.
  const std::string level[] = {"", "\\data" + std::to_string(n % 3), "\\lib" + std::to_string(n % 2),
                               "\\deep" + std::to_string(n % 2)};
  std::string folder;
  for (int depth = 1; depth <= n % 4; ++depth) folder += level[depth];
  return folder;
}

std::string Lower(std::string text) {
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// A folder the test's runs may have made or left, with all it holds.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  // A missing folder gives no search handle; the loop is skipped and the final RemoveDirectoryA
  // fails without harm.
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      // DeleteFileA refuses read-only files, so the attribute goes first. The directory test below
      // still works, as it reads the attributes the search returned.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(search, &found));
    // Closed before the folder is removed, since an open search keeps the directory in use.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// own_ is declared before distribution_ and so exists when its path is passed on. The names differ
// per process, not per object: two products alive in one process would share them.
PayloadProduct::PayloadProduct(const PayloadOptions& options)
    : distribution_(own_.Path()),
      name_("Ventara Payload " + std::to_string(GetCurrentProcessId())),
      installerName_("Corvane-payload-" + std::to_string(GetCurrentProcessId()) + ".exe") {
  char temp[MAX_PATH + 1] = {};
  GetTempPathA(MAX_PATH, temp);
  sharedTemp_ = temp;
  while (!sharedTemp_.empty() && sharedTemp_.back() == '\\') sharedTemp_.pop_back();

  if (!CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), Installer().c_str(), FALSE))
    throw std::runtime_error("cannot copy Corvane.exe");
  std::string settings = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><installation><productName>" + name_ +
                         "</productName><silentMode>" + (options.silent ? "true" : "false") +
                         "</silentMode><defaultPCInstallationPath>$PROGFILESDIR\\" + name_ +
                         "</defaultPCInstallationPath><shortCutDefaults><allowUserShortcutPathPrompt>false"
                         "</allowUserShortcutPathPrompt></shortCutDefaults>";
  // With 60 files the server goes in ahead of payload-30.bin, so Files() holds 61 entries, with
  // the server at index 30. Without a server, -1 matches no n.
  const int serverAt = options.waitingServer ? options.files / 2 : -1;
  for (int n = 0; n < options.files; ++n) {
    if (n == serverAt) {
      const std::string server = "waiting_server.dll";
      if (!CopyFileA(program_driver::BuiltProgramPath(server).c_str(), (Distribution() + "\\" + server).c_str(), FALSE))
        throw std::runtime_error("cannot copy " + server);
      files_.push_back({server, InstallFolder() + "\\" + server});
      settings += "<installationFile><fileName>" + server +
                  "</fileName><destination>$USERINSTALLDIR</destination><registerDll>true</registerDll>"
                  "</installationFile>";
    }
    const std::string name = "payload-" + std::to_string(n) + ".bin";
    WriteFile(Distribution() + "\\" + name, PayloadBytes(n));
    files_.push_back({name, InstallFolder() + SubFolder(n) + "\\" + name});
    settings += "<installationFile><fileName>" + name + "</fileName><destination>$USERINSTALLDIR" + SubFolder(n) +
                "</destination>";
    if (n == 0) settings += "<shortCut><description>" + name_ + "</description></shortCut>";
    settings += "</installationFile>";
  }
  // The program is not added to files_, because it is run without being installed and has no
  // target to compare. The parameters enter the XML unescaped: quotes are fine there, but they
  // must hold no < or &.
  if (!options.postInstallParameters.empty()) {
    const std::string program = "after-install.exe";
    if (!CopyFileA(program_driver::BuiltProgramPath("install_test_helper.exe").c_str(),
                   (Distribution() + "\\" + program).c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper program");
    settings += "<installationFile><fileName>" + program +
                "</fileName><executeAfterInstallation><doNotInstall>true</doNotInstall><parameters>" +
                options.postInstallParameters + "</parameters></executeAfterInstallation></installationFile>";
  }
  settings += "<registryChanges><payloadValue><rootKey>HKEY_CURRENT_USER</rootKey><hivePath>" + RegistryKey() +
              "</hivePath><Name>Payload</Name><valueType>stringValue</valueType><stringValue>installed</stringValue>"
              "</payloadValue></registryChanges></installation>";
  WriteFile(Distribution() + "\\settings.xml", settings);
}

// Results are ignored, as any of these items may be absent after a failed or undone run. This body
// runs before the members are destroyed, so the names and paths are still usable.
PayloadProduct::~PayloadProduct() {
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(testing_support::kUninstallKeys) + "\\" + name_).c_str());
  RegDeleteTreeA(HKEY_CURRENT_USER, RegistryKey().c_str());
  testing_support::RemoveInstallerCopy(installerName_);
  // Drops the final 0 of the record path and tries .un0 to .un7 in its place.
  for (int n = 0; n < 8; ++n) DeleteFileA((RecordPath().substr(0, RecordPath().size() - 1) + std::to_string(n)).c_str());
  DeleteFileA(Journal().c_str());
  RemoveTree(InstallFolder());
  // Cutting the shortcut's path at its last backslash leaves the product's own menu folder, not
  // the shared one above it.
  RemoveTree(ShortcutFile().substr(0, ShortcutFile().rfind('\\')));
}

std::string PayloadProduct::Installer() const { return Distribution() + "\\" + installerName_; }
std::string PayloadProduct::InstallFolder() const { return installer::GetProgramFilesFolder() + "\\" + name_; }
std::string PayloadProduct::ShortcutFile() const {
  return installer::GetProgramsMenuFolder() + "\\" + name_ + "\\" + name_ + ".lnk";
}
std::string PayloadProduct::RecordPath() const { return installer::GetSystemFolder() + "\\" + name_ + ".un0"; }
// Asks the installer's own function for the path, so the tests look where the installer code
// itself puts it.
std::string PayloadProduct::Journal() const { return installer::RunJournalPath(name_); }
std::string PayloadProduct::SystemCopy() const { return installer::GetSystemFolder() + "\\" + installerName_; }

testing_support::Listing PayloadProduct::TakeListing() const {
  const std::string windowsTemp = Lower(installer::GetWindowsFolder() + "\\temp");
  testing_support::Listing listing = testing_support::ListFiles("C:\\", {Lower(sharedTemp_), windowsTemp}, {Lower(own_.Path())});
  for (const testing_support::Listing& part :
       {testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", testing_support::kUninstallKeys),
        testing_support::ListRegistry(HKEY_LOCAL_MACHINE, "HKLM", testing_support::kSharedDlls),
        testing_support::ListRegistry(HKEY_CURRENT_USER, "HKCU", RegistryKey())})
    listing.insert(part.begin(), part.end());
  return listing;
}

std::vector<std::string> PayloadProduct::Differences(const testing_support::Listing& before,
                                                     const testing_support::Listing& after) const {
  return testing_support::Differences(before, after, {name_, installerName_, own_.Path()});
}

}  // namespace install_testing
