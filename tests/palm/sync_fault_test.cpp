// Fault injection in the Sync Manager stand-in: "call X returns code C at its
// k-th use", read from the environment when a conduit registers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fault_plan.h"
#include "palm/sync_call_names.h"
#include "tests/palm/handheld_fixture.h"

using namespace palm;
using namespace palm_testing;
using platform::EFaultRule;
using platform::FaultRule;
using platform::ParseFaultRules;

namespace {

constexpr std::uint8_t kRead = 0x90;
constexpr std::uint8_t kReadWrite = 0xD0;

// The using lines make the helpers public because lambdas in a test body call them through a
// SyncFault&. That body is a class derived from SyncFault, and C++ does not let it reach protected
// members through a reference to its base.
class SyncFault : public HandheldTest {
public:
  using HandheldTest::Open;
  using HandheldTest::Read;
  using HandheldTest::Write;

protected:
  // The rules are read at registration, so a test calls this before Register.
  void Fail(const std::string& rules) { platform::SetEnvironment(kSyncFailVariable, rules); }
};

TEST_F(SyncFault, TheChosenUseReturnsTheCodeAndTheOthersWork) {
  Put(Database("Db", {Record("a", 1)}));
  Fail("SyncOpenDB:2:16387");
  Register();
  // Db exists throughout, so the not-found code on the second open can come only from the rule:
  // 16387 is the value of kSyncErrNotFound.
  const std::int32_t expected[] = {0, kSyncErrNotFound, 0};
  for (std::int32_t code : expected) {
    SyncDbHandle db = 0;
    EXPECT_EQ(SyncOpenDB("Db", 0, &db, kRead), code);
    // Db must be closed again, or the next open would return kSyncErrAlreadyOpen instead of the
    // expected code.
    if (code == 0) {
      EXPECT_EQ(SyncCloseDB(db), 0);
    }
  }
}

TEST_F(SyncFault, AFailedCallDoesNothingElse) {
  Put(Database("Db"));
  // The two calls are counted apart: the first write fails and the second succeeds, and the purge
  // is still at its own use 1, so "kept" survives it.
  Fail("SyncWriteRec:1:-1,SyncPurgeAllRecs:1:5");
  Register();
  SyncDbHandle db = Open("Db", kReadWrite);
  EXPECT_EQ(Write(db, "lost"), -1);
  EXPECT_EQ(Write(db, "kept"), 0);
  EXPECT_EQ(SyncPurgeAllRecs(db), 5);
  ASSERT_EQ(SyncCloseDB(db), 0);
  ASSERT_EQ(Stored("Db").records.size(), 1u);
  EXPECT_EQ(Text(Stored("Db").records[0].data), "kept");
}

TEST_F(SyncFault, EveryCallCanBeMadeToFail) {
  struct Case {
    std::string_view call;
    std::function<std::int32_t(SyncFault&)> use;
  };
  // Opening Db first does not use up a rule for another call, since uses are counted by call name.
  // What a case leaves open, such as the database whose close fails, is cleared by the UnRegister
  // that ends its round.
  const Case cases[] = {
      {"SyncReadUserID", [](SyncFault&) { SyncUserInfo user{}; return SyncReadUserID(&user); }},
      {"SyncOpenDB", [](SyncFault&) { SyncDbHandle db = 0; return SyncOpenDB("Db", 0, &db, kRead); }},
      {"SyncCreateDB",
       [](SyncFault&) {
         SyncCreateDbRecord create{};
         std::strcpy(create.name, "Made");
         return SyncCreateDB(&create);
       }},
      {"SyncPurgeAllRecs", [](SyncFault& t) { return SyncPurgeAllRecs(t.Open("Db", kReadWrite)); }},
      {"SyncReadRecordByIndex",
       [](SyncFault& t) {
         std::int32_t code = 0;
         t.Read(t.Open("Db", kRead), 0, code);
         return code;
       }},
      {"SyncWriteRec", [](SyncFault& t) { return t.Write(t.Open("Db", kReadWrite), "x"); }},
      {"SyncCloseDB", [](SyncFault& t) { return SyncCloseDB(t.Open("Db", kRead)); }},
      {"SyncYieldCycles", [](SyncFault&) { return SyncYieldCycles(1); }},
  };
  Put(Database("Db", {Record("a", 1)}));
  for (const Case& c : cases) {
    Fail(std::string(c.call) + ":1:4242");
    Register();
    EXPECT_EQ(c.use(*this), 4242) << c.call;
    UnRegister();
  }

  Fail("SyncRegisterConduit:1:4242");
  SyncConduitHandle conduit = 0;
  EXPECT_EQ(SyncRegisterConduit(&conduit), 4242);
  SyncDbHandle db = 0;
  EXPECT_EQ(SyncOpenDB("Db", 0, &db, kRead), kSyncErrNotRegistered);

  Fail("SyncUnRegisterConduit:1:4242");
  Register();
  EXPECT_EQ(SyncUnRegisterConduit(conduit_), 4242);
  EXPECT_EQ(UnRegister(), 0);  // still registered until then

  // The eight cases and the two calls tested separately above make ten, so a call name added to
  // the list without a case here breaks this check.
  EXPECT_EQ(std::size(cases) + 2, kSyncCallNames.size());
}

TEST_F(SyncFault, AFailedCloseLeavesTheDatabaseOpenAndItsRecordsKept) {
  Put(Database("Db"));
  Fail("SyncCloseDB:1:-1");
  Register();
  SyncDbHandle db = Open("Db", kReadWrite);
  ASSERT_EQ(Write(db, "written"), 0);
  EXPECT_EQ(SyncCloseDB(db), -1);
  SyncDbHandle again = 0;
  EXPECT_EQ(SyncOpenDB("Db", 0, &again, kRead), kSyncErrAlreadyOpen);
  ASSERT_EQ(UnRegister(), 0);
  EXPECT_EQ(Stored("Db").records.size(), 1u);
}

TEST_F(SyncFault, CountingStartsAgainAtEachRegistration) {
  Put(Database("Db"));
  Fail("SyncOpenDB:1:-7");
  for (int run = 0; run < 2; ++run) {
    Register();
    SyncDbHandle db = 0;
    // The open is use 1 in both runs; with a count carried over, the second run's open would be
    // use 2 and succeed.
    EXPECT_EQ(SyncOpenDB("Db", 0, &db, kRead), -7) << "run " << run;
    ASSERT_EQ(UnRegister(), 0);
  }
}

TEST_F(SyncFault, MalformedRulesRefuseTheRegistration) {
  // In order: use 0, no code, a use that is no number, a code beyond 32 bits, wrong letter case, a
  // name outside the list, a fourth field and an empty name.
  const char* rules[] = {"SyncOpenDB:0:1",  "SyncOpenDB:1",       "SyncOpenDB:x:1", "SyncOpenDB:1:99999999999",
                         "SyncOpendb:1:1",  "LogAddEntry:1:1",    "SyncOpenDB:1:2:3", ":1:1"};
  for (const char* rule : rules) {
    Fail(rule);
    SyncConduitHandle conduit = 0;
    EXPECT_EQ(SyncRegisterConduit(&conduit), kSyncErrBadArgument) << rule;
  }
}

TEST(FaultRules, ParseIntoCallUseAndCode) {
  EXPECT_EQ(ParseFaultRules("SyncOpenDB:2:16387,SyncWriteRec:1:-1,", kSyncCallNames),
            (std::vector<FaultRule>{{"SyncOpenDB", 2, 16387}, {"SyncWriteRec", 1, -1}}));
  EXPECT_TRUE(ParseFaultRules("", kSyncCallNames).empty());
  try {
    // One bad rule rejects the whole text, and the message quotes that rule, not the valid one
    // before it.
    ParseFaultRules("SyncOpenDB:2:16387,SyncOpen:1:1", kSyncCallNames);
    ADD_FAILURE() << "unknown call accepted";
  } catch (const EFaultRule& e) {
    EXPECT_STREQ(e.what(), "Fault rule \"SyncOpen:1:1\" names no known call (expected CALL:USE:CODE)");
  }
}

}  // namespace
