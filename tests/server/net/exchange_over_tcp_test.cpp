// The exchange server's data module behind the real listener, and the
// handheld's side of the exchange, in one process over loopback: what the
// Windows program and kadreld both run, tested on both systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "platform/file.h"
#include "server/exchange.h"
#include "server/folder_paths.h"
#include "server/net/connection_handler.h"
#include "server/net/listener.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tests/support/table_maker.h"
#include "tests/support/temp_dir.h"
#include "tools/common/value_text.h"
#include "tools/handheld/handheld_session.h"
#include "tools/handheld/upload_table.h"

using handheld::HandheldSession;
using handheld::ReceivedTable;
using handheld::UploadTable;
using testing_support::TempDir;

namespace {

using testing_support::MakeTable;

std::string Separator() { return std::string(1, server::kPathSeparator); }

class RecordingHost : public server::Host {
public:
  explicit RecordingHost(std::string agentsPath) : agentsPath_(std::move(agentsPath)) {}
  void AddLogLine(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  void ShowTrayBalloon(const std::string&) override {}
  void EnableParametersMenu(bool) override {}
  void EnableConnectionMenu(bool) override {}
  void ShowExchangeFinished(const std::string& agentName) override {
    std::lock_guard lock(mutex_);
    finished_.push_back(agentName);
  }
  server::RunningSettings Settings() override { return {agentsPath_, 1, false}; }

  std::vector<std::string> Finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

private:
  std::string agentsPath_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> finished_;
};

class ExchangeOverTcp : public ::testing::Test {
protected:
  ExchangeOverTcp() : host_(dir_.File("agents") + Separator()) {}

  void SetUp() override {
    ASSERT_TRUE(platform::MakeDirectory(dir_.File("agents")));
    listener_.SetLocalAddress("127.0.0.1");
    listener_.SetListenPort(0);
    listener_.Start();
  }

  std::string AgentFolder(const std::string& agent) {
    std::string folder = dir_.File("agents") + Separator() + agent;
    EXPECT_TRUE(platform::MakeDirectory(folder));
    EXPECT_TRUE(platform::MakeDirectory(folder + Separator() + "OUT"));
    return folder;
  }

  // A SALEDET.dbf of `count` records as the conduit writes it, in its own folder.
  std::string MakeSaleLines(const std::string& folder, int count) {
    std::vector<std::vector<testing_support::FieldValue>> records;
    for (int i = 1; i <= count; ++i)
      records.push_back({{0, std::to_string(i)}, {3, "7"}, {4, "1.5"}, {5, std::to_string(i)}, {7, "T"}});
    EXPECT_TRUE(platform::MakeDirectory(dir_.File(folder)));
    std::string path = dir_.File(folder) + Separator() + "SALEDET.dbf";
    MakeTable(path, tables::Flavour::Conduit, tables::TableId::SALEDET, records);
    return path;
  }

  std::uint16_t Port() const { return static_cast<std::uint16_t>(listener_.Port()); }

  TempDir dir_;
  RecordingHost host_;
  server::TDM dataModule_{host_};
  server::DataModuleHandler<server::TDM> handler_{dataModule_};
  server::Listener listener_{handler_, host_};
};

TEST_F(ExchangeOverTcp, CompleteExchange) {
  std::string ivan = AgentFolder("Ivan1");
  MakeTable(ivan + Separator() + "OUT" + Separator() + "ARTICLE.DBF", tables::Flavour::Server, tables::TableId::ARTICLE,
            {{{0, "5"}, {3, "10"}, {2, "2.5"}}, {{0, "6"}, {3, "0"}, {2, "3"}}});
  UploadTable sales = handheld::ReadUploadTable(MakeSaleLines("upload", 3));

  HandheldSession session("127.0.0.1", Port(), 20);
  ASSERT_EQ(session.Greet("Ivan1"), "OK");
  session.Send(sales);
  std::vector<ReceivedTable> office = session.RequestOfficeTables();
  session.Bye();

  ASSERT_EQ(office.size(), 1u);
  EXPECT_EQ(office[0].name, "ARTICLE");
  EXPECT_EQ(office[0].announced, 2);
  EXPECT_EQ(office[0].rows, (std::vector<std::vector<std::string>>{{"5", "10", "2.5"}, {"6", "0", "3"}}));

  tables::Table received(tables::Flavour::Server, ivan + Separator() + "IN" + Separator() + "SALEDET.dbf");
  received.Open();
  EXPECT_EQ(received.RecordCount(), 3u);
  EXPECT_DOUBLE_EQ(received.AsFloat(4), 1.5);
  received.Close();
  EXPECT_FALSE(platform::FileExists(ivan + Separator() + "OUT" + Separator() + "ARTICLE.DBF"));
  // The worker closes the connection before it shows the box: wait until it has ended.
  listener_.Stop();
  EXPECT_EQ(host_.Finished(), std::vector<std::string>{"Ivan1"});
}

TEST_F(ExchangeOverTcp, UnknownAgentIsRefused) {
  HandheldSession session("127.0.0.1", Port(), 20);
  EXPECT_EQ(session.Greet("Nobody"), platform::Utf8ToAnsi("Нет папки."));
  EXPECT_THROW(session.RequestOfficeTables(), handheld::EUnexpectedReply);
}

TEST_F(ExchangeOverTcp, TenHandheldsAtOnceEachGetTheirOwnTables) {
  const int kHandhelds = server::Listener::kMaxConnections;
  std::vector<std::string> folders;
  std::vector<UploadTable> uploads;
  for (int i = 1; i <= kHandhelds; ++i) {
    folders.push_back(AgentFolder("Agent" + std::to_string(i)));
    uploads.push_back(handheld::ReadUploadTable(MakeSaleLines("upload" + std::to_string(i), 50 * i)));
  }
  // Each session is made before any ends, so all ten are connected together.
  std::vector<std::unique_ptr<HandheldSession>> sessions;
  for (int i = 0; i < kHandhelds; ++i) {
    sessions.push_back(std::make_unique<HandheldSession>("127.0.0.1", Port(), 20));
    ASSERT_EQ(sessions.back()->Greet("Agent" + std::to_string(i + 1)), "OK");
  }
  std::vector<std::string> failures(kHandhelds);
  std::vector<std::thread> handhelds;
  for (int i = 0; i < kHandhelds; ++i) {
    handhelds.emplace_back([&, i] {
      try {
        sessions[i]->Send(uploads[i]);
        sessions[i]->RequestOfficeTables();
        sessions[i]->Bye();
      } catch (const std::exception& e) {
        failures[i] = e.what();
      }
    });
  }
  for (std::thread& handheld : handhelds) handheld.join();
  for (int i = 0; i < kHandhelds; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(failures[i], "");
    tables::Table received(tables::Flavour::Server, folders[i] + Separator() + "IN" + Separator() + "SALEDET.dbf");
    received.Open();
    EXPECT_EQ(received.RecordCount(), 50u * (i + 1));
    received.Close();
  }
  listener_.Stop();  // every worker has shown its box once it has ended
  EXPECT_EQ(host_.Finished().size(), static_cast<std::size_t>(kHandhelds));
}

}  // namespace
