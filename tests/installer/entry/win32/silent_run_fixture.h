#pragma once
// What the silent-run tests share: a distribution folder with Corvane.exe
// under the name of a test product's own installer (so that the copy the
// run makes in the system folder, and the one a removal deletes, is this
// test's), a target folder, the log, a record that removes one file, and
// the restart list cleaned of what the run left there for the target.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/installer/win32/helper_process.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/process_runner.h"

namespace install_testing {

class SilentRun {
public:
  SilentRun()
      : program(dir.File(product.Program().substr(product.Program().find_last_of('\\') + 1))),
        log(dir.File("install.log")),
        record(dir.File("product.un0")),
        targetFile(target.File("app.dll")) {
    if (!CopyFileA(program_driver::BuiltProgramPath("Corvane.exe").c_str(), program.c_str(), FALSE))
      throw std::runtime_error("cannot copy Corvane.exe");
  }
  SilentRun(const SilentRun&) = delete;
  SilentRun& operator=(const SilentRun&) = delete;
  ~SilentRun() {
    for (const PendingRename& rename : PendingRenames())
      if (lstrcmpiA(rename.to.c_str(), targetFile.c_str()) == 0 || lstrcmpiA(rename.from.c_str(), targetFile.c_str()) == 0)
        ForgetPendingRenames(rename.from);
  }

  // An uninstall record that deletes the target file.
  void WriteRecordDeletingTheTarget() const {
    testing_support::WriteBytes(record, "<?xml version=\"1.0\"?><Uncorvane><deletion deletionType=\"File\" "
                                        "deletionPath=\"" + targetFile + "\"/></Uncorvane>");
  }
  // The log's lines without their line ends.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines = testing_support::ReadLines(log);
    for (std::string& line : lines)
      if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
  }

private:
  PendingRenamesLock pendingLock_;

public:
  TestProduct product;
  testing_support::TempDir dir, target;
  const std::string program, log, record, targetFile;
};

}  // namespace install_testing
