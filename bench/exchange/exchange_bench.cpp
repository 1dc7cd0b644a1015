// exchange-bench [RECORDS] [FOLDER]
// Handhelds each uploading RECORDS SALEDET records (default 100000) through
// kadreld over loopback: first one handheld, then ten at once, each against
// a fresh server. A table travels with at most 65535 records, so larger
// uploads send a table of 50000 records several times in one exchange
// (each header starts the IN file afresh; every record is stored). Prints, per run, the records stored per second
// (as the handheld tool measures them, from the first connection to the
// server's close after the last "BYE") and the server's peak resident memory.
// The work files go to FOLDER (default: a new folder under /tmp).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tables/schema.h"
#include "tables/table.h"
#include "tools/program_driver/posix/child_process.h"

namespace {

using program_driver::ChildProcess;

// A /proc/PID/status value in kB ("VmHWM", "VmRSS").
long StatusKb(pid_t pid, const std::string& key) {
  // The colon added to the key keeps it from matching a longer name. atol skips the blanks before
  // the number and stops at the " kB" after it. The result is -1 when the process or the line is
  // not there.
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

// User and system CPU seconds the process has used.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name stands in parentheses and may itself hold blanks or a ')', so counting fields
  // starts after the last ')' and the blank behind it.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double user = 0, system = 0;
  fields >> user >> system;
  // The kernel counts both times in clock ticks: at 100 ticks per second, 250 ticks are 2.5
  // seconds.
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Fields are set by their position in the SALEDET schema, so a change of the field order there
// must be followed here.
void MakeSaleLines(const std::string& path, long records) {
  tables::Table table(tables::Flavour::Conduit, path);
  table.SetFieldDefs(tables::Schema(tables::TableId::SALEDET).fields);
  table.CreateTable();
  table.Open();
  table.BeginBatch();
  for (long i = 1; i <= records; ++i) {
    table.Append();
    table.SetInteger(0, i);
    // Up to eight lines in a row share one value: i = 1 to 7 give 1, i = 8 to 15 give 2.
    table.SetInteger(1, 1 + i / 8);
    table.SetInteger(2, 7);
    table.SetInteger(3, 100 + i % 500);
    table.SetFloat(4, 18.5 + static_cast<double>(i % 100) / 4);
    table.SetFloat(5, static_cast<double>(1 + i % 12));
    table.SetFloat(6, 0);
    table.SetBoolean(7, false);
    table.SetBoolean(8, true);
    table.Post();
  }
  table.Close();
}

// The results of one Run. After a failed Run only some of them may be filled in.
struct Figures {
  double recordsPerSecond = 0;
  long peakRssKb = 0;
  long startRssKb = 0;
  double cpuSeconds = 0;
  std::string handheldSays;
};

bool Run(const std::string& folder, const std::string& sales, long perTable, int sends, int handhelds,
         Figures& figures) {
  const std::string tag = std::to_string(handhelds);
  const std::string ini = folder + "/Kadrel-" + tag + ".ini";
  // Every handheld comes from 127.0.0.1: that one address may take all ten places.
  std::ofstream(ini, std::ios::binary) << "[CONFIG]\r\nPATH=" << folder
                                       << "/agents/\r\nPORT=0\r\nTIMEOUT=1\r\nDETAIL=0\r\nPERADDR=10\r\n";
  ChildProcess server(KADRELD, {"--config", ini, "--bind", "127.0.0.1"}, folder + "/kadreld-" + tag + ".out");
  std::string line = server.ReadErrorLine().value_or("");
  std::size_t at = line.find("127.0.0.1:");
  if (at == std::string::npos) {
    std::cerr << "exchange-bench: kadreld did not start: " << line << "\n";
    return false;
  }
  const std::string port = std::to_string(std::atoi(line.c_str() + at + 10));
  figures.startRssKb = StatusKb(server.Pid(), "VmRSS");

  std::vector<std::string> args = {"load", "--port", port, "--agent", "Bench", "--parallel", tag, "--timeout", "600"};
  for (int i = 0; i < sends; ++i) args.insert(args.end(), {"--send", sales});
  ChildProcess load(HANDHELD, args, folder + "/handheld-" + tag + ".out");
  std::string loadErrors = load.ReadErrorToEnd(std::chrono::seconds(900));
  int loadCode = load.Wait(std::chrono::seconds(900));
  figures.handheldSays = load.Output();
  figures.peakRssKb = StatusKb(server.Pid(), "VmHWM");
  figures.cpuSeconds = CpuSeconds(server.Pid());
  server.Signal(SIGTERM);
  int serverCode = server.Wait();
  if (loadCode != 0 || serverCode != 0) {
    std::cerr << "exchange-bench: handheld ended with " << loadCode << ", kadreld with " << serverCode << "\n"
              << loadErrors;
    return false;
  }
  std::size_t rate = figures.handheldSays.find(" s: ");
  figures.recordsPerSecond = rate == std::string::npos ? 0 : std::atof(figures.handheldSays.c_str() + rate + 4);

  // Every handheld's table arrived whole.
  for (int i = 1; i <= handhelds; ++i) {
    std::string agent = handhelds > 1 ? "Bench" + std::to_string(i) : "Bench";
    tables::Table received(tables::Flavour::Server, folder + "/agents/" + agent + "/IN/SALEDET.dbf");
    received.Open();
    bool whole = received.RecordCount() == static_cast<std::uint32_t>(perTable);
    received.Close();
    if (!whole) {
      std::cerr << "exchange-bench: " << agent << "'s SALEDET did not arrive whole\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << "Usage: exchange-bench [RECORDS] [FOLDER]\n"
                 "One handheld, then ten at once, each uploading RECORDS SALEDET records\n"
                 "(default 100000) through kadreld over loopback; prints records stored per\n"
                 "second and the server's peak resident memory.\n";
    return 0;
  }
  const long records = argc > 1 ? std::atol(argv[1]) : 100000;
  std::string folder;
  if (argc > 2) {
    folder = argv[2];
    platform::MakeDirectory(folder);
  } else {
    char pattern[] = "/tmp/exchange-bench-XXXXXX";
    // mkdtemp writes the finished name into pattern; if it fails, the work files go straight to
    // /tmp.
    folder = mkdtemp(pattern) ? pattern : "/tmp";
  }
  if (records <= 0) {
    std::cerr << "exchange-bench: RECORDS must be a positive number\n";
    return 2;
  }
  platform::MakeDirectory(folder + "/agents");
  platform::MakeDirectory(folder + "/agents/Bench");
  for (int i = 1; i <= 10; ++i) platform::MakeDirectory(folder + "/agents/Bench" + std::to_string(i));
  const long perTable = records <= 65535 ? records : 50000;
  // Rounds up, so the upload is never smaller than asked: 120000 records need 3 sends of 50000,
  // which makes 150000. The printed totals therefore use perTable * sends and not the argument.
  const int sends = static_cast<int>((records + perTable - 1) / perTable);
  const std::string sales = folder + "/SALEDET.dbf";
  // A FOLDER given by the user may still hold the table of an earlier run.
  platform::RemoveFile(sales);
  MakeSaleLines(sales, perTable);
  std::cout << "exchange-bench: " << perTable * sends << " SALEDET records per handheld (" << sends << " x " << perTable
            << "), work files in " << folder << "\n";

  for (int handhelds : {1, 10}) {
    Figures figures;
    if (!Run(folder, sales, perTable, sends, handhelds, figures)) return 1;
    char text[256];
    std::snprintf(text, sizeof text,
                  "handhelds=%d records=%ld records_per_s=%.0f server_peak_rss_kb=%ld server_start_rss_kb=%ld "
                  "server_cpu_s=%.2f",
                  handhelds, perTable * sends * handhelds, figures.recordsPerSecond, figures.peakRssKb, figures.startRssKb,
                  figures.cpuSeconds);
    std::cout << text << "\n";
  }
  return 0;
}
