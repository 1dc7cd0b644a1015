// kadreld as a real process, driven by the handheld tool as another real
// process over loopback: a complete exchange, stopping by signal, the log on
// standard output and in Kadrel.log as it is written, what a killed daemon
// leaves, and a port already in use.
#include <signal.h>

#include "tests/server/daemon/kadreld_fixture.h"

using program_driver::ChildProcess;
using program_driver::Finished;
using testing_support::LoopbackClient;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

using testing_support::AwaitFileText;
using testing_support::Contains;
using testing_support::Kadreld;
using testing_support::kLocal;
using testing_support::MakeTable;

namespace {

// Runs on the settings from SetUp(), where detail is off, so the log holds no line for each record
// and can be compared as a whole at the end.
TEST_F(Kadreld, ServesACompleteExchangeOfTheHandheldTool) {
  MakeOfficeTables();
  std::string sales = MakeSales();
  int port = Start();
  // The settings ask for port 0, which lets the system pick a free one. Start() reads the real
  // port from the first line on standard error and gives 0 when that line names none, so nothing
  // after this could connect.
  ASSERT_NE(port, 0);

  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--send", sales,
                                "--receive", dir_.File("received")});
  ASSERT_EQ(handheld.exitCode, 0) << handheld.out << handheld.err;
  EXPECT_TRUE(Contains(handheld.out, "sent SALE: 2 records")) << handheld.out;
  EXPECT_TRUE(Contains(handheld.out, "received ARTICLE: 2 announced, 2 lines")) << handheld.out;
  EXPECT_TRUE(Contains(handheld.out, "received CLIENT: 1 announced, 1 lines")) << handheld.out;
  EXPECT_TRUE(Contains(handheld.out, "BYE: the server closed the connection")) << handheld.out;

  // The upload, as the server stored it.
  tables::Table received(tables::Flavour::Server, ivan_ + "/IN/SALE.dbf");
  received.Open();
  ASSERT_EQ(received.RecordCount(), 2u);
  EXPECT_EQ(received.AsInteger(0), 1);
  // Fields are read by the same indexes MakeSales() filled: the text "25.12.2006" in field 4 must
  // come back as year 2006, month 12, day 25.
  EXPECT_EQ(received.AsDate(4), (tables::Date{2006, 12, 25}));
  EXPECT_DOUBLE_EQ(received.AsFloat(5), 150.5);
  EXPECT_TRUE(received.AsBoolean(14));
  received.Next();
  EXPECT_EQ(received.AsInteger(0), 2);
  EXPECT_FALSE(received.AsBoolean(14));
  received.Close();

  // The office tables, as the handheld kept them; "BYE" removed them.
  EXPECT_EQ(ReadBytes(dir_.File("received") + "/ARTICLE.csv"), "ARTICLE_ID,QUANT_ORG,PRICE4\n5,10,2.5\n6,0,3\n");
  // The columns come in the order 0, 3, 6, 2, not in rising field order. The name was stored in
  // the ANSI code page and must be UTF-8 here.
  EXPECT_EQ(ReadBytes(dir_.File("received") + "/CLIENT.csv"), "CLIENT_ID,DEBT_CASH,NAME,CATEGOR_ID\n7,120.5,Иванов,1\n");
  EXPECT_FALSE(platform::FileExists(ivan_ + "/OUT/ARTICLE.DBF"));
  EXPECT_FALSE(platform::FileExists(ivan_ + "/OUT/CLIENT.DBF"));

  // Stop() waits for the process to end, so the log is complete, closing line included, before it
  // is read.
  EXPECT_EQ(Stop(), 0);
  const std::vector<std::string> expected = {
      "Начало работы;",
      kLocal + " - Соединение установлено",
      kLocal + " - Агент Ivan1",
      kLocal + " - Прием таблицы SALE: 2",
      kLocal + " - Отправка таблицы ARTICLE: 2",
      kLocal + " - Отправка таблицы CLIENT: 1",
      kLocal + " - Соединение корректно завершено",
      "Агент Ivan1 - обмен данными закончен.",
      kLocal + " - Соединение завершено",
      "Завершение работы;",
  };
  // The whole list is compared, so an extra, missing or reordered line fails as well. LogTexts()
  // has cut off the time stamps, which differ from run to run.
  EXPECT_EQ(LogTexts(), expected);
  // Here the time stamps count too: the file must repeat standard output line by line, with CR LF
  // ends and an empty line after the block.
  EXPECT_EQ(ReadBytes(dir_.File("Kadrel.log")), LogBlock());
}

// The counterpart of the exchange with "BYE": the log tells the same orderly end, but the office
// tables must stay in OUT, since the handheld has not confirmed the exchange.
TEST_F(Kadreld, HandheldClosingWithoutByeEndsGracefullyAndKeepsTheOfficeTables) {
  MakeOfficeTables();
  int port = Start();
  ASSERT_NE(port, 0);
  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--no-bye"});
  ASSERT_EQ(handheld.exitCode, 0) << handheld.err;
  EXPECT_TRUE(Contains(handheld.out, "closed the connection without BYE")) << handheld.out;
  EXPECT_EQ(Stop(), 0);
  EXPECT_TRUE(platform::FileExists(ivan_ + "/OUT/ARTICLE.DBF"));
  EXPECT_TRUE(platform::FileExists(ivan_ + "/OUT/CLIENT.DBF"));
  std::vector<std::string> texts = LogTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), kLocal + " - Соединение корректно завершено"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Агент Ivan1 - обмен данными закончен."), texts.end());
}

TEST_F(Kadreld, DetailFromTheSettingsLogsEveryRecordLine) {
  // Replaces the settings from SetUp() and has to come before Start(), which hands the file to the
  // new process.
  WriteSettings(0, true);
  std::string sales = MakeSales();
  int port = Start();
  ASSERT_NE(port, 0);
  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--send", sales});
  ASSERT_EQ(handheld.exitCode, 0) << handheld.err;
  EXPECT_EQ(Stop(), 0);
  std::vector<std::string> texts = LogTexts();
  // Empty fields keep their separators, so a value's place gives its index. After 7 (field 1)
  // three separators lead to the date in field 4, then 150.5 is field 5, nine more separators lead
  // to T in field 14, and the last two stand for the empty fields 15 and 16.
  EXPECT_NE(std::find(texts.begin(), texts.end(), kLocal + " - Прием данных: 1·7···25.12.2006·150.5·········T··"),
            texts.end());
}

TEST_F(Kadreld, AgentNamedInCyrillicFindsItsFolder) {
  // The folder name is made of ANSI bytes, while the tool gets the name in UTF-8 and the log shows
  // it in UTF-8. The test fails if any step between them skips a conversion.
  ASSERT_TRUE(platform::MakeDirectory(agents_ + "/" + platform::Utf8ToAnsi("Иван")));
  int port = Start();
  ASSERT_NE(port, 0);
  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Иван"});
  EXPECT_EQ(handheld.exitCode, 0) << handheld.err;
  EXPECT_TRUE(Contains(handheld.out, "agent Иван: OK")) << handheld.out;
  EXPECT_EQ(Stop(), 0);
  std::vector<std::string> texts = LogTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), kLocal + " - Агент Иван"), texts.end());
}

TEST_F(Kadreld, HandheldToolFailsOnAnswersItDoesNotExpect) {
  int port = Start();
  ASSERT_NE(port, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* told;
  };
  // Exit code 1 stands for an exchange that failed, through the server's refusal or a file that is
  // not there; 2 stands for arguments the tool rejects. One running server serves the whole table.
  const Case cases[] = {
      {{"exchange", "--port", std::to_string(port), "--agent", "Nobody"}, 1, "Нет папки."},
      {{"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--send", dir_.File("none.dbf")}, 1,
       "none.dbf"},
      {{"exchange", "--port", std::to_string(port)}, 2, "--agent NAME is required"},
      {{"exchange", "--port", "0", "--agent", "Ivan1"}, 2, "--port needs a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    Finished handheld = Handheld(c.args);
    EXPECT_EQ(handheld.exitCode, c.exitCode);
    EXPECT_TRUE(Contains(handheld.err, c.told)) << handheld.err;
  }
  EXPECT_EQ(Stop(), 0);
}

TEST_F(Kadreld, StopBreaksOpenConnectionsFirst) {
  int port = Start();
  ASSERT_NE(port, 0);
  LoopbackClient client(port);
  // The greeting is two fixed bytes, one byte with the length of the agent's name, here 5, and
  // then the name itself.
  client.Send(std::string("\x01\xFF\x05") + "Ivan1");
  // Waiting for the answer makes sure the server has taken the connection in before the signal is
  // sent; otherwise there might be nothing to break.
  ASSERT_EQ(client.ReadLine(), "OK");

  EXPECT_EQ(Stop(), 0);
  // How the connection ends does not matter, as long as it is not left open.
  EXPECT_NE(client.ReadToEnd().end, LoopbackClient::End::StillOpen);
  std::vector<std::string> texts = LogTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Соединение с клиентами было прервано пользователем."), texts.end());
  EXPECT_EQ(texts.back(), "Завершение работы;");
  EXPECT_EQ(ReadBytes(dir_.File("Kadrel.log")), LogBlock());
}

TEST_F(Kadreld, EitherStopSignalEndsAnIdleServerInOrder) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    // The number is part of StdoutPath(), so each run writes a file of its own and LogTexts()
    // reads the lines of this run alone.
    ++runs_;
    ASSERT_NE(Start(), 0);
    EXPECT_EQ(Stop(signal), 0);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{"Начало работы;", "Завершение работы;"}));
  }
}

TEST_F(Kadreld, EachRunAppendsItsBlockToTheLogFile) {
  std::string blocks;
  for (int run = 0; run < 2; ++run) {
    ++runs_;
    ASSERT_NE(Start(), 0);
    ASSERT_EQ(Stop(), 0);
    // Has to be taken before the next ++runs_, because LogBlock() reads the output file of the
    // current run number.
    blocks += LogBlock();
  }
  EXPECT_EQ(ReadBytes(dir_.File("Kadrel.log")), blocks);
}

// A service keeps its settings and its log in different folders.
TEST_F(Kadreld, LogOptionNamesTheLogFileInsteadOfTheOneBesideTheSettings) {
  ASSERT_TRUE(platform::MakeDirectory(dir_.File("log")));
  const std::string log = dir_.File("log") + "/run.log";
  // Start() adds these arguments after the settings and the address, so they must be set before it
  // is called.
  extraArgs_ = {"--log", log};
  ASSERT_NE(Start(), 0);
  ASSERT_EQ(Stop(), 0);
  EXPECT_EQ(ReadBytes(log), LogBlock());
  EXPECT_FALSE(platform::FileExists(dir_.File("Kadrel.log")));
}

// Killed in the middle of an upload, the daemon leaves every record whose
// line it had handled before it waited for the next one, counted by the
// header as the office's programs read it, and every log line it had written.
TEST_F(Kadreld, KilledMidUploadLeavesTheRecordsAndTheLogSoFar) {
  // Detail is needed for the test itself: the log line of a record is the sign that the server has
  // handled it.
  WriteSettings(0, true);
  int port = Start();
  ASSERT_NE(port, 0);
  LoopbackClient client(port);
  client.Send(std::string("\x01\xFF\x05") + "Ivan1");
  ASSERT_EQ(client.ReadLine(), "OK");
  auto Record = [](int id) { return platform::Utf8ToAnsi(std::to_string(id) + "·7·25.12.2006"); };
  // Announces 60 records though 51 are sent in all, so the server is still in the middle of the
  // table when it is killed.
  std::string lines = platform::Utf8ToAnsi("SALEPAY·60\n");
  for (int id = 1; id <= 50; ++id) lines += Record(id) + "\n";
  client.Send(lines);
  auto Handled = [](int id) { return " - Прием данных: " + std::to_string(id) + "·7·25.12.2006\n"; };
  ASSERT_TRUE(AwaitFileText(StdoutPath(), Handled(50)));
  // A line sent after the fiftieth was handled: the worker waited for it.
  client.Send(Record(51) + "\n");
  ASSERT_TRUE(AwaitFileText(StdoutPath(), Handled(51)));
  // Wait() gives 128 plus the signal number for a process ended by a signal: 128 + 9 = 137 for
  // SIGKILL.
  EXPECT_EQ(Stop(SIGKILL), 128 + SIGKILL);

  tables::Table received(tables::Flavour::Server, ivan_ + "/IN/SALEPAY.dbf");
  received.Open();
  int stored = 0;
  // Checks the order while it counts: the ids must run 1, 2, 3 and so on without a gap, and
  // `stored` ends as the number of records read.
  for (; !received.Eof(); received.Next()) EXPECT_EQ(received.AsInteger(0), ++stored);
  EXPECT_EQ(received.RecordCount(), static_cast<std::uint32_t>(stored));
  EXPECT_EQ(received.TornTailBytes(), 0u);
  received.Close();
  EXPECT_EQ(stored, 51);
  const std::string log = dir_.File("Kadrel.log");
  ASSERT_TRUE(platform::FileExists(log));
  std::string written = ReadBytes(log);
  EXPECT_TRUE(Contains(written, std::string(" : Начало работы;\r\n")));
  EXPECT_TRUE(Contains(written, std::string(" - Прием таблицы SALEPAY: 60\r\n")));
  // SIGKILL cannot be caught, so the closing line must be missing; finding it would mean that the
  // server had stopped in the ordinary way.
  EXPECT_FALSE(Contains(written, std::string("Завершение работы;")));
}

TEST_F(Kadreld, LogFileHoldsEachLineWhileTheServerRuns) {
  int port = Start();
  ASSERT_NE(port, 0);
  const std::string log = dir_.File("Kadrel.log");
  EXPECT_TRUE(AwaitFileText(log, std::string(" : Начало работы;\r\n")));
  Finished handheld = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1"});
  ASSERT_EQ(handheld.exitCode, 0) << handheld.err;
  // The tool can exit before the server has logged the end of the connection, so the test waits
  // for the line instead of reading the file once.
  EXPECT_TRUE(AwaitFileText(log, kLocal + " - Соединение завершено\r\n"));
  EXPECT_EQ(Stop(), 0);
  // The same lines as on standard output, and the empty line at the end.
  EXPECT_EQ(ReadBytes(log), LogBlock());
}

TEST_F(Kadreld, LogThatCannotBeWrittenIsToldBeforeAnythingIsServed) {
  // The folder "missing" is not made, so the log file in it cannot be opened.
  const std::string nowhere = dir_.File("missing") + "/exchange.log";
  extraArgs_ = {"--log", nowhere};
  EXPECT_EQ(Start(), 0);
  // No signal is sent: the process has to end by itself, with code 1.
  EXPECT_EQ(server_->Wait(), 1);
  EXPECT_TRUE(Contains(firstErrorLine_, "Cannot open the log file \"" + nowhere + "\"")) << firstErrorLine_;
  EXPECT_TRUE(ReadBytes(StdoutPath()).empty());
}

TEST_F(Kadreld, PortInUseEndsWithItsOwnExitCode) {
  asio::io_context io;
  // Port 0 makes the system pick a free port, and the acceptor holds it until the end of the test,
  // so kadreld is sure to find it taken.
  asio::ip::tcp::acceptor taken(io, {asio::ip::make_address("127.0.0.1"), 0});
  const int port = taken.local_endpoint().port();
  WriteSettings(port, false);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(server_->Wait(), 3);
  // Start() has already read the first line of standard error, so the rest is joined to it and the
  // message is found wherever it stands.
  std::string told = firstErrorLine_ + "\n" + server_->ReadErrorToEnd();
  EXPECT_TRUE(Contains(told, "cannot listen on 127.0.0.1:" + std::to_string(port) + ": ")) << told;
  // A start that fails on the port must not leave a log file behind.
  EXPECT_FALSE(platform::FileExists(dir_.File("Kadrel.log")));
}

TEST_F(Kadreld, AllowListRefusesOtherAddressesUnread) {
  WriteBytes(ini_, "[CONFIG]\r\nPATH=" + agents_ + "\r\nPORT=0\r\nALLOW=127.0.0.1\r\n");
  int port = Start();
  ASSERT_NE(port, 0);
  LoopbackClient stranger(port, "127.0.0.3");
  // The greeting is a valid one for an existing agent, so the address alone can be the reason for
  // the refusal.
  stranger.Send(std::string("\x01\xFF\x05") + "Ivan1");
  EXPECT_TRUE(stranger.EndsWithNothingSent());
  Finished allowed = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1"});
  EXPECT_EQ(allowed.exitCode, 0) << allowed.err;

  EXPECT_EQ(Stop(), 0);
  std::vector<std::string> texts = LogTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(),
                       "IP: 127.0.0.3 - Адрес не разрешен настройкой ALLOW, соединение отклонено"),
            1);
  // The refusal is the one line that mentions this address: no connection or agent line may be
  // logged for it.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return Contains(t, "127.0.0.3"); }), 1);
}

TEST_F(Kadreld, UnreadableAllowListStopsTheServerBeforeItListens) {
  // The two entries are parted by a semicolon where a comma is expected. The server must end with
  // code 1 and quote the whole value, not start with a part of the list.
  WriteBytes(ini_, "[CONFIG]\r\nPATH=" + agents_ + "\r\nPORT=0\r\nALLOW=192.168.1.0/24; 10.0.0.1\r\n");
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(server_->Wait(), 1);
  std::string told = firstErrorLine_ + "\n" + server_->ReadErrorToEnd();
  EXPECT_TRUE(Contains(told, "ALLOW: \"192.168.1.0/24; 10.0.0.1\" - адреса разделяются запятой")) << told;
  EXPECT_TRUE(Contains(told, ini_)) << told;
}

TEST_F(Kadreld, LoadSendsEveryFileAfterOneSend) {
  std::string sales = MakeSales();
  std::string lines = dir_.File("SALEDET.dbf");
  MakeTable(lines, tables::Flavour::Conduit, tables::TableId::SALEDET, {{{0, "1"}, {3, "7"}}});
  // With "--parallel 2" the name "Load" becomes the agents Load1 and Load2, and each needs its
  // folder before it can greet.
  for (int i = 1; i <= 2; ++i) ASSERT_TRUE(platform::MakeDirectory(agents_ + "/Load" + std::to_string(i)));
  int port = Start();
  ASSERT_NE(port, 0);
  Finished load = Handheld({"load", "--port", std::to_string(port), "--agent", "Load", "--send", sales, lines,
                            "--parallel", "2", "--repeat", "3"});
  EXPECT_EQ(load.exitCode, 0) << load.err;
  EXPECT_TRUE(Contains(load.out, "18 records")) << load.out;  // (2 + 1) records x 3 x 2
  EXPECT_EQ(Stop(), 0);
  tables::Table received(tables::Flavour::Server, agents_ + "/Load2/IN/SALEDET.dbf");
  received.Open();
  // The same single record was sent three times, yet the table holds one: a repeated upload does
  // not add to the one before.
  EXPECT_EQ(received.RecordCount(), 1u);
  received.Close();
}

TEST(KadreldUsage, HelpAndWrongArguments) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* shown;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: kadreld"},
      {{"--help"}, 0, "GREETING (seconds"},
      {{"--help"}, 0, "IDLE (seconds"},
      {{"--help"}, 0, "ALLOW (addresses and CIDR ranges"},
      {{"--help"}, 0, "--log FILE"},
      {{"--port", "1"}, 2, "unknown argument '--port'"},
      {{"--config"}, 2, "--config needs a value"},
      {{"--log"}, 2, "--log needs a value"},
      {{"--help"}, 0, "--agents"},
      {{"--help"}, 0, "METRICS"},
      {{"--csv"}, 2, "--csv goes with --agents"},
      {{"--agents", "--bind", "127.0.0.1"}, 2, "--agents takes only --config and --csv"},
      {{"--agents", "--config", dir.File("Kadrel.ini")}, 1, "does not exist"},
  };
  // The last case needs this file. Its PATH names a folder that is never made, which is what "does
  // not exist" reports.
  WriteBytes(dir.File("Kadrel.ini"), "[CONFIG]\r\nPATH=" + dir.File("no agents here") + "\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Finished run = program_driver::RunProgram(KADRELD, c.args, dir.Path());
    EXPECT_EQ(run.exitCode, c.exitCode);
    // Both outputs are searched together, so the table need not say which of them carries the help
    // and which the errors.
    EXPECT_TRUE(Contains(run.out + run.err, c.shown)) << run.out << run.err;
  }
}

}  // namespace
