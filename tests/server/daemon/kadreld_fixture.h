#pragma once
// kadreld as a real process in a folder of its own, with the agent Ivan1:
// its settings, its start and stop, the handheld tool as another process,
// and the log it writes on standard output.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include "platform/codepage.h"
#include "platform/file.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tools/program_driver/posix/child_process.h"
#include "tests/server/net/loopback_client.h"
#include "tests/support/file_bytes.h"
#include "tests/support/table_maker.h"
#include "tests/support/temp_dir.h"
#include "tools/common/typed_value_text.h"

namespace testing_support {

using program_driver::ChildProcess;
using program_driver::Finished;

inline const std::string kLocal = "IP: 127.0.0.1";

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Waits until the file holds `part` (a running program writes it); false
// when the generous limit passes first.
inline bool AwaitFileText(const std::string& path, const std::string& part,
                   std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (platform::FileExists(path) && Contains(ReadBytes(path), part)) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

class Kadreld : public ::testing::Test {
protected:
  void SetUp() override {
    agents_ = dir_.File("agents");
    ivan_ = agents_ + "/Ivan1";
    for (const std::string& folder : {agents_, ivan_, ivan_ + "/OUT"}) ASSERT_TRUE(platform::MakeDirectory(folder));
    ini_ = dir_.File("Kadrel.ini");
    WriteSettings(0, false);
  }

  // `extra`: more CONFIG lines, each ended with CR LF.
  void WriteSettings(int port, bool detail, const std::string& extra = "") {
    WriteBytes(ini_, "[CONFIG]\r\nPATH=" + agents_ + "\r\nPORT=" + std::to_string(port) +
                         "\r\nTIMEOUT=1\r\nDETAIL=" + (detail ? "1" : "0") + "\r\n" + extra);
  }

  void MakeOfficeTables() {
    using tables::Flavour;
    using tables::TableId;
    MakeTable(ivan_ + "/OUT/ARTICLE.DBF", Flavour::Server, TableId::ARTICLE,
              {{{0, "5"}, {3, "10"}, {2, "2.5"}}, {{0, "6"}, {3, "0"}, {2, "3"}}});
    MakeTable(ivan_ + "/OUT/CLIENT.DBF", Flavour::Server, TableId::CLIENT,
              {{{0, "7"}, {3, "120.5"}, {6, platform::Utf8ToAnsi("Иванов")}, {2, "1"}}});
  }

  // A sales table as the conduit writes it.
  std::string MakeSales() {
    std::string path = dir_.File("SALE.dbf");
    MakeTable(path, tables::Flavour::Conduit, tables::TableId::SALE,
              {{{0, "1"}, {1, "7"}, {4, "25.12.2006"}, {5, "150.5"}, {14, "T"}},
               {{0, "2"}, {1, "7"}, {4, "26.12.2006"}, {5, "10"}, {14, "F"}}});
    return path;
  }

  // Starts kadreld and returns the port it listens on, or 0 when it tells none.
  int Start() {
    std::vector<std::string> args{"--config", ini_, "--bind", "127.0.0.1"};
    args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
    server_ = std::make_unique<ChildProcess>(KADRELD, args, StdoutPath());
    std::optional<std::string> line = server_->ReadErrorLine();
    firstErrorLine_ = line.value_or("");
    if (!line) return 0;
    const std::string marker = "listening on 127.0.0.1:";
    std::size_t at = line->find(marker);
    return at == std::string::npos ? 0 : std::stoi(line->substr(at + marker.size()));
  }

  int Stop(int signal = SIGTERM) {
    server_->Signal(signal);
    return server_->Wait();
  }

  Finished Handheld(const std::vector<std::string>& args) { return program_driver::RunProgram(HANDHELD, args, dir_.Path()); }

  std::string StdoutPath() const { return dir_.File("kadreld-" + std::to_string(runs_) + ".out"); }

  // The texts of the log lines on standard output, each without its time stamp.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const std::string& line : testing_support::ReadLines(StdoutPath())) {
      std::size_t at = line.find(" : ");
      texts.push_back(at == std::string::npos ? "<no time stamp> " + line : line.substr(at + 3));
    }
    return texts;
  }

  // What Kadrel.log must hold for the run: its lines in UTF-8, CR LF, one empty line.
  std::string LogBlock() const {
    std::string block;
    for (const std::string& line : testing_support::ReadLines(StdoutPath())) block += line + "\r\n";
    return block + "\r\n";
  }

  TempDir dir_;
  std::string agents_, ivan_, ini_;
  std::unique_ptr<ChildProcess> server_;
  std::string firstErrorLine_;  // what kadreld told first on standard error
  std::vector<std::string> extraArgs_;  // after the settings and the address
  int runs_ = 0;
};

}  // namespace testing_support
