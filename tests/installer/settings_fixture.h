#pragma once
// A folder holding a settings document and the files it names, as an
// installer's distribution folder does.
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "platform/path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer_test {

// An installation file entry going to `destination`, ungrouped or in group 1.
inline TPalmInstallerFile FileEntry(const std::string& name, const std::string& destination, bool ungrouped = true) {
  TPalmInstallerFile file;
  file.fileName = name;
  file.destination = destination;
  file.ungrouped = ungrouped;
  file.fileGroup = ungrouped ? 0 : 1;
  return file;
}

class SettingsFolder {
public:
  // Writes `body` (UTF-8 source text) as settings.xml, in UTF-8 with its
  // declaration, and an empty file for each of `files`.
  std::string Write(const std::string& body, const std::vector<std::string>& files = {}) {
    for (const std::string& name : files) testing_support::WriteBytes(dir_.File(name), "");
    const std::string path = SettingsPath();
    testing_support::WriteBytes(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    return path;
  }
  std::string SettingsPath() const { return dir_.File("settings.xml"); }
  std::string File(const std::string& name) const { return dir_.File(name); }
  // The same by plain joining, for names in the ANSI code page.
  std::string AnsiFile(const std::string& name) const { return dir_.Path() + platform::kPathSeparator + name; }

  // An installer whose log goes into this folder and whose Windows folders
  // are fixed, so that expected paths are the same on every host.
  void Prepare(TPalmInstaller& installer) const {
    installer.logPath = dir_.File("qlinstall.log");
    installer.loadFolders = {};
    installer.loadFolders.systemFolder = "C:\\windows\\system32";
    installer.loadFolders.windowsFolder = "C:\\windows\\";
    installer.loadFolders.programFilesFolder = "C:\\Program Files";
  }

private:
  testing_support::TempDir dir_;
};

// The smallest document that loads, with `extra` among the root's children.
inline std::string Document(const std::string& extra) {
  return "<installation><productName>Ventara</productName>" + extra +
         "<installationFile><fileName>ventcond.dll</fileName></installationFile></installation>";
}

}  // namespace installer_test
