// Each Sync Manager call the conduit makes, made to fail once in the upload
// or the download phase: the run logs that one failure in its exact words,
// returns -1 and leaves the folders and the handheld as far as it got.
#include <gtest/gtest.h>

#include "platform/file.h"
#include "tests/conduit/conduit_run.h"

using namespace conduit_test;
using tables::TableId;
using Strings = std::vector<std::string>;

namespace {

// The handheld holds groups 1 and 2 and one client; the download folder
// holds groups 5 and 6 and one firm, which the handheld lacks. The calls
// of a run, counted as the fault rules count them:
//   SyncOpenDB             1-10 upload (1 ClientGrp, 2 Client), 11 clearing
//                          and 12 loading ClientGrp, 13 clearing (not found)
//                          and 14 loading Firm
//   SyncReadRecordByIndex  1-3 ClientGrp, 4-5 Client (the last of each: not found)
//   SyncCloseDB            1 ClientGrp, 2 Client (upload), 3 clearing and
//                          4 loading ClientGrp, 5 clearing and 6 loading Firm
//   SyncPurgeAllRecs       1 ClientGrp;  SyncCreateDB 1 Firm
//   SyncWriteRec           1-2 ClientGrp, 3 Firm
struct FaultCase {
  const char* name;
  std::string rule;
  std::string logEntry;         // the one entry of the run
  int uploadedGroups;           // rows of the uploaded CLNTGRP.DBF; -1: no file
  Strings handheldGroups;       // names of the handheld's groups afterwards
  bool groupFileLeft;           // CLNTGRP.DBF still in the download folder
  int handheldFirms;            // records of TRvk_Firm; -1: no database
  bool firmFileLeft;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.rule; }

const Strings kOld = {"a", "b"};
const Strings kNew = {"x", "y"};
const std::string kOk = "[20] 'Ventara' Ok.";

const FaultCase kFaults[] = {
    {"UploadOpen", "SyncOpenDB:2:77", "[21] 'SyncOpenDB(TRvk_Client)' returned: 77", 2, kOld, true, -1, true},
    {"UploadOpenNotFound", "SyncOpenDB:1:16387", kOk, -1, kNew, false, 1, false},
    {"UploadRead", "SyncReadRecordByIndex:2:-3", "[21] 'SyncReadRecordByIndex(TRvk_ClientGrp)' returned: -3", 1, kOld,
     true, -1, true},
    {"UploadReadSecond", "SyncReadRecordByIndex:5:-4", "[21] 'SyncReadRecordByIndex(TRvk_Client)' returned: -4", 2,
     kOld, true, -1, true},
    {"UploadClose", "SyncCloseDB:1:9", "[21] 'SyncCloseDB(TRvk_ClientGrp)' returned: 9", 2, kOld, true, -1, true},
    {"ClearOpen", "SyncOpenDB:11:55", "[21] 'SyncOpenDB(TRvk_ClientGrp)' returned: 55", 2, kOld, true, -1, true},
    {"ClearPurge", "SyncPurgeAllRecs:1:56", "[21] 'SyncPurgeAllRecs(TRvk_ClientGrp)' returned: 56", 2, kOld, true, -1,
     true},
    {"ClearClose", "SyncCloseDB:3:57", "[21] 'SyncCloseDB(TRvk_ClientGrp)' returned: 57", 2, {}, true, -1, true},
    {"LoadOpen", "SyncOpenDB:12:58", "[21] 'SyncOpenDB(TRvk_ClientGrp)' returned: 58", 2, {}, true, -1, true},
    {"LoadWrite", "SyncWriteRec:2:59", "[21] 'SyncWriteRec(TRvk_ClientGrp)' returned: 59", 2, {"x"}, true, -1, true},
    {"LoadClose", "SyncCloseDB:4:60", "[21] 'SyncCloseDB(TRvk_ClientGrp)' returned: 60", 2, kNew, true, -1, true},
    {"ClearOpenMissing", "SyncOpenDB:13:62", "[21] 'SyncOpenDB(TRvk_Firm)' returned: 62", 2, kNew, false, -1, true},
    {"Create", "SyncCreateDB:1:61", "[21] 'SyncCreateDB(TRvk_Firm)' returned: 61", 2, kNew, false, -1, true},
    {"ClearCloseCreated", "SyncCloseDB:5:63", "[21] 'SyncCloseDB(TRvk_Firm)' returned: 63", 2, kNew, false, 0, true},
    {"LoadOpenNotFound", "SyncOpenDB:14:16387", "[21] 'SyncOpenDB(TRvk_Firm)' returned: 16387", 2, kNew, false, 0,
     true},
    {"LoadWriteCreated", "SyncWriteRec:3:64", "[21] 'SyncWriteRec(TRvk_Firm)' returned: 64", 2, kNew, false, 0, true},
    {"LoadCloseCreated", "SyncCloseDB:6:65", "[21] 'SyncCloseDB(TRvk_Firm)' returned: 65", 2, kNew, false, 1, true},
    {"UnRegister", "SyncUnRegisterConduit:1:5", kOk, 2, kNew, false, 1, false},
    {"Yield", "SyncYieldCycles:1:9", kOk, 2, kNew, false, 1, false},
};

class ConduitFault : public ConduitRun, public ::testing::WithParamInterface<FaultCase> {
protected:
  ConduitFault() {
    PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "a"), GroupRecord(2, "b")});
    PutDatabase("TRvk_Client", {Bytes(30, 0)});
    PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "5"}, {"NAME", "x"}}, {{"CLNTGRP_ID", "6"}, {"NAME", "y"}}});
    PutDownloadTable(TableId::FIRM, {{{"FIRM_ID", "4"}}});
  }

  Strings HandheldGroupNames() const {
    Strings names;
    for (const Bytes& record : HandheldRecords("TRvk_ClientGrp"))
      names.emplace_back(reinterpret_cast<const char*>(record.data() + 2));
    return names;
  }
};

TEST_P(ConduitFault, LogsTheFailureAndStopsWhereItHappened) {
  const FaultCase& c = GetParam();
  SyncOutput run = Sync({"--fail", c.rule});
  const bool succeeds = c.logEntry == kOk;
  EXPECT_EQ(run.log, Strings{c.logEntry}) << run.all << run.err;
  EXPECT_EQ(run.openConduit, succeeds ? "0" : "-1");

  const auto uploaded = TableRows(UploadPath("CLNTGRP.DBF"), {"NAME"});
  EXPECT_EQ(uploaded ? static_cast<int>(uploaded->size()) : -1, c.uploadedGroups);
  EXPECT_TRUE(platform::FileExists(UploadPath("CLIENT.DBF")) || !succeeds);
  EXPECT_EQ(HandheldGroupNames(), c.handheldGroups);
  EXPECT_EQ(platform::FileExists(DownloadPath("CLNTGRP.DBF")), c.groupFileLeft);
  const auto firms = Handheld("TRvk_Firm");
  EXPECT_EQ(firms ? static_cast<int>(firms->records.size()) : -1, c.handheldFirms);
  EXPECT_EQ(platform::FileExists(DownloadPath("FIRM.DBF")), c.firmFileLeft);
}

INSTANTIATE_TEST_SUITE_P(EachCall, ConduitFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

using UploadFailure = ConduitRun;

TEST_F(UploadFailure, InTheThirdOfThreeDatabasesKeepsWhatWasUploadedAndLoadsNothing) {
  const std::vector<Bytes> three = {GroupRecord(1, "a"), GroupRecord(2, "b"), GroupRecord(3, "c")};
  PutDatabase("TRvk_ClientGrp", three);
  PutDatabase("TRvk_ArticleGrp", three);
  PutDatabase("TRvk_Firm", {FromHex("0001 00000000 00 00 00 00 00 00 00 00 00 0000")});
  PutDownloadTable(TableId::CLNTGRP, {{{"CLNTGRP_ID", "9"}}});

  // Reads: 1-4 ClientGrp (4 not found), 5-8 ArticleGrp, 9 the first firm.
  SyncOutput run = Sync({"--fail", "SyncReadRecordByIndex:9:-7"});
  EXPECT_EQ(run.log, Strings{"[21] 'SyncReadRecordByIndex(TRvk_Firm)' returned: -7"});
  EXPECT_EQ(run.openConduit, "-1");
  EXPECT_EQ(run.progress, (Strings{"Uploading ClientGrp...", "Uploading ArticleGrp...", "Uploading Firm..."}));
  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF"), {"CLNTGRP_ID", "NAME"}), (Strings{"1|a", "2|b", "3|c"}));
  EXPECT_EQ(TableRows(UploadPath("ARTGRP.DBF"), {"ARTGRP_ID", "NAME"}), (Strings{"1|a", "2|b", "3|c"}));
  EXPECT_EQ(TableRows(UploadPath("FIRM.DBF"), {"FIRM_ID"}), Strings{});
  EXPECT_EQ(HandheldRecords("TRvk_ClientGrp"), three);
  EXPECT_TRUE(platform::FileExists(DownloadPath("CLNTGRP.DBF")));
}

TEST_F(UploadFailure, PartWayThroughADatabaseKeepsTheRowsPostedBeforeIt) {
  PutDatabase("TRvk_ClientGrp", {GroupRecord(1, "a")});
  PutDatabase("TRvk_Client", {Bytes(30, 0)});
  PutDatabase("TRvk_ArticleGrp", {GroupRecord(1, "a"), GroupRecord(2, "b"), GroupRecord(3, "c")});
  // Reads: 1-2 ClientGrp, 3-4 Client, 5-7 the three article groups.
  SyncOutput run = Sync({"--fail", "SyncReadRecordByIndex:7:-7"});
  EXPECT_EQ(run.log, Strings{"[21] 'SyncReadRecordByIndex(TRvk_ArticleGrp)' returned: -7"});
  EXPECT_EQ(TableRows(UploadPath("CLNTGRP.DBF"), {"NAME"}), Strings{"a"});
  EXPECT_EQ(TableRows(UploadPath("CLIENT.DBF"), {"CLIENT_ID"}), Strings{"0"});
  EXPECT_EQ(TableRows(UploadPath("ARTGRP.DBF"), {"NAME"}), (Strings{"a", "b"}));
}

}  // namespace
