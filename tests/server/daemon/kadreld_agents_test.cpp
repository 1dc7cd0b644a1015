// The record of exchanges from outside: kadreld serves a load of several
// agents over loopback, then `kadreld --agents` shows them, `--csv` gives
// the same to a script, and the METRICS file passes Prometheus's own check
// and holds the counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "server/exchanges/exchange_record_text.h"
#include "tests/server/daemon/kadreld_fixture.h"
#include "tools/common/csv.h"

using program_driver::Finished;
using testing_support::Contains;
using testing_support::Kadreld;
using testing_support::LoopbackClient;
using testing_support::MakeTable;

namespace {

constexpr char kPromtool[] = "/usr/bin/promtool";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Characters a terminal shows for UTF-8 text.
std::size_t Width(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The terminal column at which `part` begins in `line`.
std::size_t ColumnOf(const std::string& line, const std::string& part) {
  std::size_t at = line.find(part);
  return at == std::string::npos ? std::string::npos : Width(std::string_view(line).substr(0, at));
}

// The line cut at the terminal columns where the header's titles begin,
// each cell without the blanks after it.
std::vector<std::string> Cells(const std::string& line, const std::string& header) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < header.size(); ++i)
    if (header[i] != ' ' && (i == 0 || (header[i - 1] == ' ' && header[i - 2] == ' '))) starts.push_back(i);
  std::vector<std::string> cells(starts.size());
  std::size_t column = 0, cell = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const bool begins = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (begins) {
      while (cell + 1 < starts.size() && column >= starts[cell + 1]) ++cell;
      ++column;
    }
    cells[cell] += line[i];
  }
  for (std::string& c : cells) c.erase(c.find_last_not_of(' ') + 1);
  return cells;
}

// The samples of a Prometheus text file: "name{labels}" to value.
std::map<std::string, double> Samples(const std::string& text) {
  std::map<std::string, double> samples;
  for (const std::string& line : Lines(text)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t space = line.rfind(' ');
    samples[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return samples;
}

class KadreldAgents : public Kadreld {
protected:
  void SetUp() override {
    Kadreld::SetUp();
    metrics_ = dir_.File("textfile") + "/kadreld.prom";
    ASSERT_TRUE(platform::MakeDirectory(dir_.File("textfile")));
    ivanCyrillic_ = platform::Utf8ToAnsi("Иван");
    for (const std::string& name : {std::string("Load1"), std::string("Load2"), std::string("Load3"),
                                    std::string("Petr"), ivanCyrillic_})
      ASSERT_TRUE(platform::MakeDirectory(agents_ + "/" + name));
    // 127.0.0.2 is outside ALLOW; an address may hold three places.
    WriteSettings(0, false, "ALLOW=127.0.0.1, 127.0.0.3\r\nPERADDR=3\r\nMETRICS=" + metrics_ + "\r\n");
  }

  Finished Agents(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"--agents", "--config", ini_};
    args.insert(args.end(), more.begin(), more.end());
    return program_driver::RunProgram(KADRELD, args, dir_.Path());
  }

  // Three load agents twice each, Ivan1 with an upload and the office
  // tables, Иван without BYE, one peer outside ALLOW and one over its
  // address's share (three silent peers hold it); Petr never connects.
  // Each of `more` exchanges once as well.
  void ServeTheLoad(const std::vector<std::string>& more = {}) {
    MakeOfficeTables();
    const std::string sales = MakeSales();
    const int port = Start();
    ASSERT_NE(port, 0) << firstErrorLine_;
    Finished load = Handheld({"load", "--port", std::to_string(port), "--agent", "Load", "--send", sales,
                              "--parallel", "3", "--repeat", "2"});
    ASSERT_EQ(load.exitCode, 0) << load.out << load.err;
    Finished ivan = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Ivan1", "--send", sales});
    ASSERT_EQ(ivan.exitCode, 0) << ivan.out << ivan.err;
    Finished broken = Handheld({"exchange", "--port", std::to_string(port), "--agent", "Иван", "--no-bye"});
    ASSERT_EQ(broken.exitCode, 0) << broken.out << broken.err;
    for (const std::string& agent : more) {
      Finished run = Handheld({"exchange", "--port", std::to_string(port), "--agent", agent});
      ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    LoopbackClient outside(port, "127.0.0.2");
    EXPECT_TRUE(outside.EndsWithNothingSent());
    {
      // Accepted in the order they connect, so the fourth finds the share taken.
      LoopbackClient a(port, "127.0.0.3"), b(port, "127.0.0.3"), c(port, "127.0.0.3");
      LoopbackClient fourth(port, "127.0.0.3");
      EXPECT_TRUE(fourth.EndsWithNothingSent());
    }
    // Every worker has ended, and with it every update, once kadreld has stopped.
    ASSERT_EQ(Stop(), 0);
  }

  std::string metrics_;
  std::string ivanCyrillic_;
};

TEST_F(KadreldAgents, ShowsEveryAgentAfterALoadInAlignedColumns) {
  ServeTheLoad();
  Finished run = Agents();
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::cout << run.out;  // as an operator sees it
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 7u) << run.out;
  EXPECT_EQ(lines[0].rfind("AGENT  ", 0), 0u) << lines[0];

  struct Row {
    std::string agent, result, received, sent, error;
  };
  const Row rows[] = {
      {"Ivan1", "completed", "1 table, 2 records", "2 tables, 3 records", ""},
      {"Load1", "completed", "1 table, 2 records", "0 tables, 0 records", ""},
      {"Load2", "completed", "1 table, 2 records", "0 tables, 0 records", ""},
      {"Load3", "completed", "1 table, 2 records", "0 tables, 0 records", ""},
      {"Petr", "never", "", "", ""},
      {"Иван", "broken", "0 tables, 0 records", "0 tables, 0 records", ""},
  };
  ASSERT_EQ(Cells(lines[0], lines[0]),
            (std::vector<std::string>{"AGENT", "LAST EXCHANGE", "RESULT", "RECEIVED", "SENT", "ADDRESS", "ERROR"}));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const std::string& line = lines[i + 1];
    SCOPED_TRACE(line);
    const std::vector<std::string> cells = Cells(line, lines[0]);
    EXPECT_EQ(cells[0], r.agent);
    if (r.result == "never") {
      EXPECT_EQ(cells[1], "never");
      EXPECT_EQ(ColumnOf(line, "never"), ColumnOf(lines[0], "LAST EXCHANGE"));
      continue;
    }
    EXPECT_EQ(cells[1].size(), server::LocalTimeText(0).size());
    EXPECT_EQ(cells[2], r.result);
    EXPECT_EQ(cells[3], r.received);
    EXPECT_EQ(cells[4], r.sent);
    EXPECT_EQ(cells[5].rfind("127.0.0.", 0), 0u);
    EXPECT_EQ(cells[6], r.error);
  }
}

TEST_F(KadreldAgents, CsvAndMetricsTellTheSameExchanges) {
  // A name that CSV must quote (a quote or a backslash, which a label would
  // escape, can be in no agent's name).
  const std::string odd = "Ivanov, Petr";
  ASSERT_TRUE(platform::MakeDirectory(agents_ + "/" + odd));
  ServeTheLoad({odd});
  Finished run = Agents({"--csv"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream in(run.out);
  tools::CsvReader reader(in);
  std::vector<std::string> fields;
  ASSERT_TRUE(reader.ReadRow(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"agent", "started", "ended", "started_utc", "ended_utc", "address",
                                              "result", "tables_received", "records_received", "tables_sent",
                                              "records_sent", "last_error"}));
  std::map<std::string, std::vector<std::string>> byAgent;
  while (reader.ReadRow(fields)) byAgent[fields.at(0)] = fields;
  ASSERT_EQ(byAgent.size(), 7u) << run.out;
  EXPECT_EQ(byAgent[odd].at(6), "completed");
  // An agent that has never exchanged has its name alone.
  std::vector<std::string> petr(12);
  petr[0] = "Petr";
  EXPECT_EQ(byAgent["Petr"], petr);
  EXPECT_EQ(byAgent["Иван"].at(6), "broken");
  EXPECT_EQ(byAgent["Ivan1"].at(6), "completed");
  EXPECT_EQ(byAgent["Ivan1"].at(8), "2");
  EXPECT_EQ(byAgent["Ivan1"].at(10), "3");
  for (const auto& [agent, row] : byAgent) {
    if (agent == "Petr") continue;
    SCOPED_TRACE(agent);
    std::optional<std::int64_t> started = server::ParseUtcTime(row.at(3)), ended = server::ParseUtcTime(row.at(4));
    ASSERT_TRUE(started && ended);
    EXPECT_LE(*started, *ended);
    EXPECT_EQ(row.at(1), server::LocalTimeText(*started));
  }

  // Prometheus's own parser takes the file as it stands.
  ASSERT_TRUE(std::filesystem::exists(kPromtool)) << "promtool is missing: scripts/setup installs package prometheus";
  Finished check = program_driver::RunProgram("/bin/sh", {"-c", std::string(kPromtool) + " check metrics < \"$0\"", metrics_},
                                              dir_.Path());
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  EXPECT_EQ(check.out + check.err, "");

  std::map<std::string, double> samples = Samples(testing_support::ReadBytes(metrics_));
  // Load1..3 twice each, Ivan1 and the odd one: completed; Иван: broken.
  EXPECT_EQ(samples["kadreld_exchanges_total{result=\"completed\"}"], 8);
  EXPECT_EQ(samples["kadreld_exchanges_total{result=\"broken\"}"], 1);
  EXPECT_EQ(samples["kadreld_exchanges_total{result=\"failed\"}"], 0);
  EXPECT_EQ(samples["kadreld_exchanges_total{result=\"refused_second_upload\"}"], 0);
  // Every load exchange and Ivan1's uploaded SALE with 2 records; only Ivan1 has office tables.
  EXPECT_EQ(samples["kadreld_records_received_total"], 2 * 3 * 2 + 2);
  EXPECT_EQ(samples["kadreld_records_sent_total"], 3);
  EXPECT_EQ(samples["kadreld_connections_refused_total{reason=\"allow_list\"}"], 1);
  EXPECT_EQ(samples["kadreld_connections_refused_total{reason=\"address_share\"}"], 1);
  EXPECT_EQ(samples["kadreld_connections_refused_total{reason=\"all_places_taken\"}"], 0);
  EXPECT_EQ(samples["kadreld_connections_refused_total{reason=\"locked_out\"}"], 0);
  for (const auto& [agent, row] : byAgent) {
    if (agent == "Petr") continue;
    EXPECT_EQ(samples["kadreld_last_exchange_timestamp_seconds{agent=\"" + agent + "\"}"],
              static_cast<double>(*server::ParseUtcTime(row.at(4))))
        << agent;
  }
  EXPECT_EQ(samples.count("kadreld_last_exchange_timestamp_seconds{agent=\"Petr\"}"), 0u);
}

}  // namespace
