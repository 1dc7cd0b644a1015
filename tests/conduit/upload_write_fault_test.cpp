// A write the disk refuses while the conduit uploads the handheld's
// databases into the user's folder, in a whole HotSync: the hotsync program
// loads the conduit library built with the file operations' fault seam, the
// rules travel in the environment. The run logs the system's message naming
// the file, returns -1 and loads nothing into the handheld; every table file
// it leaves opens, with the rows that reached it.
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/file.h"
#include "tests/conduit/conduit_run.h"
#include "tests/support/file_faults.h"

using namespace conduit_test;
using tables::TableId;
using testing_support::DiskFullAt;
using testing_support::DiskFullMessage;
using Strings = std::vector<std::string>;

namespace {

// The handheld holds two client groups and one client, uploaded in that
// order. The conduit's file operations, counted as the rules count them:
//   FileCreate  1 CLNTGRP.DBF, 2 CLIENT.DBF
//   FileWrite   1 CLNTGRP.DBF's new header, 2 its rows, 3 its header at the
//               close; 4-6 the same for CLIENT.DBF
//   FileClose   1 CLNTGRP.DBF made, 2 closed after the rows; 3-4 CLIENT.DBF
struct Case {
  const char* name;
  std::string rule;
  const char* what;  // the operation the message names
  const char* file;  // the file it names
  int groupRows;     // rows of the uploaded CLNTGRP.DBF; -1: no file
  int clientRows;    // the same for CLIENT.DBF
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.rule; }

const Case kCases[] = {
    {"CreatingTheFirstTable", DiskFullAt("FileCreate", 1), "create", "CLNTGRP.DBF", -1, -1},
    // A table that cannot be made leaves no file (not one without its header).
    {"WritingANewTablesHeader", DiskFullAt("FileWrite", 1), "write", "CLNTGRP.DBF", -1, -1},
    {"WritingTheRows", DiskFullAt("FileWrite", 2), "write", "CLNTGRP.DBF", 0, -1},
    {"WritingTheHeaderAtTheClose", DiskFullAt("FileWrite", 3), "write", "CLNTGRP.DBF", 2, -1},
    {"ClosingTheTable", DiskFullAt("FileClose", 2), "close", "CLNTGRP.DBF", 2, -1},
    {"WritingTheSecondTablesRows", DiskFullAt("FileWrite", 5), "write", "CLIENT.DBF", 2, 0},
};

class UploadWriteFault : public ConduitRun, public ::testing::WithParamInterface<Case> {
protected:
  UploadWriteFault() {
    conduit_ = "ventcond_file_faults";
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "a"), GroupRecord(2, "b")});
    PutDatabase("TRvk_Client", {Bytes(30, 0)});
    PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "5"}, {"NAME", "x"}}});
  }
  ~UploadWriteFault() override { platform::UnsetEnvironment(platform::kFileFaultsVariable); }

  int Rows(const std::string& file) const {
    const auto rows = TableRows(UploadPath(file), {"NAME"});
    return rows ? static_cast<int>(rows->size()) : -1;
  }
};

TEST_P(UploadWriteFault, LogsTheSystemsMessageAndLeavesTablesThatOpen) {
  const Case& c = GetParam();
  platform::SetEnvironment(platform::kFileFaultsVariable, c.rule);
  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{"[21] " + DiskFullMessage(c.what, UploadPath(c.file))}) << run.all << run.err;
  EXPECT_EQ(run.openConduit, "-1");
  EXPECT_EQ(run.progress.back(), std::string(c.file) == "CLIENT.DBF" ? "Uploading Client..." : "Uploading ClientGrp...");

  // TableRows opens each file that is there.
  EXPECT_EQ(Rows("CLNTGRP.DBF"), c.groupRows);
  EXPECT_EQ(Rows("CLIENT.DBF"), c.clientRows);
  // Nothing was loaded: the handheld keeps its groups, the table to load stays.
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), (std::vector<Bytes>{GroupRecord(1, "a"), GroupRecord(2, "b")}));
  EXPECT_TRUE(platform::FileExists(DownloadPath("CLNTGRP.DBF")));
}

INSTANTIATE_TEST_SUITE_P(EachWrite, UploadWriteFault, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without rules the same library makes the whole HotSync as the plain one does.
TEST_F(ConduitRun, LibraryWithTheFaultSeamAndNoRulesSyncsAsThePlainOne) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "a"), GroupRecord(2, "b")});
  conduit_ = "ventcond_file_faults";
  SyncOutput run = Sync();
  EXPECT_EQ(run.log, Strings{"[20] 'Ventara' Ok."}) << run.all << run.err;
  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF"), {"NAME"}), (Strings{"a", "b"}));
}

}  // namespace
