#pragma once
// An installer model with a distribution folder of real files and a place
// to install them, its install log kept, for the file installation tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace install_testing {

class InstallationModel {
protected:
  InstallationModel() {
    in.genDebugLog = true;
    in.logPath = distribution.File("qlinstall.log");
    in.sourceFolder = distribution.Path() + "\\";
    in.installationDirectory = place.File("Ventara");
  }

  // A file of the distribution, with its entry; returns its index.
  std::size_t AddFile(const std::string& fileName, const std::string& destination,
                      const std::string& contents = "contents") {
    testing_support::WriteBytes(distribution.File(fileName), contents);
    TPalmInstallerFile file;
    file.fileName = fileName;
    file.sourcePath = distribution.File(fileName);
    file.destination = destination;
    file.fileDescription = fileName;
    in.installationFiles.push_back(std::move(file));
    for (TInstallerUser& user : in.installerUsers) {
      user.fileChoices.push_back(1);
      user.fileSlots.push_back(-1);
    }
    return in.installationFiles.size() - 1;
  }

  // The install log's lines (the test starts with none), without their
  // line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    try {
      lines = testing_support::ReadLines(in.logPath);
    } catch (const std::exception&) {
      return {};
    }
    for (std::string& line : lines)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
  }

  // The elements the installation appended to the uninstall record, after
  // the start the installer object gave it (which must stay as it was).
  std::string Appended() const {
    const std::string& text = in.uninstallRecord.Text();
    const std::string& start = recordStart_.Text();
    if (text.compare(0, start.size(), start) != 0) return "the record's start changed: " + text;
    return text.substr(start.size());
  }
  void ForgetAppended() { in.uninstallRecord = recordStart_; }

  testing_support::TempDir distribution;  // the installer's own folder
  testing_support::TempDir place;         // where files are installed
  TPalmInstaller in;

private:
  const installer::UninstallRecordWriter recordStart_ = in.uninstallRecord;
};

class FileInstallation : public ::testing::Test, public InstallationModel {};

}  // namespace install_testing
