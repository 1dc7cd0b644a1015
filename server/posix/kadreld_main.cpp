// kadreld: the exchange server as a Linux daemon. Reads Kadrel.ini, listens
// for handhelds, logs each line to standard output and to Kadrel.log (or the
// file --log names) as it comes, reopens that file on SIGHUP, and on SIGINT
// or SIGTERM breaks every connection and stops. With --agents it prints the
// agents and their last exchanges instead, and exits.
#include <signal.h>

#include <cstring>
#include <iostream>
#include <string>

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/shared_library.h"
#include "server/exchange_end.h"
#include "server/exchange_server.h"
#include "server/exchanges/exchange_record.h"
#include "server/log/log_file.h"
#include "server/log/run_log.h"
#include "server/net/address_list.h"
#include "server/net/listener.h"
#include "server/posix/agents_listing.h"
#include "server/posix/daemon_host.h"
#include "server/posix/daemon_metrics.h"
#include "server/settings/server_settings.h"

namespace {

// Goes to standard output for --help and to standard error after a usage error. The option names
// and exit codes are repeated in ParseOptions and in the constants below, so they have to be
// changed together.
constexpr char kUsage[] =
    "Usage: kadreld [--config FILE] [--log FILE] [--bind ADDRESS]\n"
    "       kadreld --agents [--config FILE] [--csv]\n"
    "\n"
    "The Ventara exchange server without a window. Handhelds connect over TCP,\n"
    "name their agent, upload tables into the agent's IN folder and fetch\n"
    "ARTICLE, CLIENT and PRICE from its OUT folder.\n"
    "\n"
    "  --config FILE    the settings file (default: Kadrel.ini beside the program);\n"
    "                   section CONFIG: PATH (agents' folder), PORT (18000),\n"
    "                   TIMEOUT (read time-out in seconds, 1), DETAIL (0 or 1),\n"
    "                   GREETING (seconds from connect by which the greeting must\n"
    "                   be complete, 30; 0 no limit), IDLE (seconds a connection\n"
    "                   may go without a line from the handheld, 300; 0 never\n"
    "                   cut), ALLOW (addresses and CIDR ranges handhelds may\n"
    "                   connect from, separated by commas, for example\n"
    "                   \"192.168.1.0/24, 10.0.0.7, fd00::/8\"; empty: every address),\n"
    "                   LANGDRIVER (ANSI: received tables labelled 0xC9, the\n"
    "                   default; OEM: 0x26, which office tools read right).\n"
    "                   GUESSES (greetings naming an agent without a folder from\n"
    "                   one address within 10 minutes before that address is\n"
    "                   refused, 10; 0 never), LOCKOUT (minutes it is refused,\n"
    "                   15), PERADDR (of the 10 places, how many one address may\n"
    "                   hold, 5). METRICS (a file the server writes its\n"
    "                   Prometheus metrics to after each exchange, for example\n"
    "                   /var/lib/prometheus/node-exporter/kadreld.prom; empty:\n"
    "                   none).\n"
    "                   A missing file or key gives the default. PORT=0 lets the\n"
    "                   system choose a free port. An ALLOW entry that cannot be\n"
    "                   read stops the server before it listens.\n"
    "  --log FILE       the log file each line is appended to as it is logged\n"
    "                   (default: Kadrel.log beside the settings file)\n"
    "  --bind ADDRESS   listen on this local address only (default: every one)\n"
    "  --agents         print every agent folder with its last exchange from the\n"
    "                   record Exchanges.csv in PATH (start, result, tables and\n"
    "                   records received and sent, address, error), and exit\n"
    "  --csv            with --agents: the record's own CSV columns instead of\n"
    "                   aligned ones, for scripts\n"
    "  --help           this text\n"
    "\n"
    "Every log line goes, in UTF-8, to standard output and to the log file;\n"
    "the port listened on is told on standard error. SIGHUP reopens the log\n"
    "file (after logrotate has moved it). SIGINT or SIGTERM stops the server:\n"
    "open connections are broken, and an empty line ends the run's block in the\n"
    "log file.\n"
    "\n"
    "Exit codes: 0 stopped, 1 failed, 2 wrong usage, 3 cannot listen.\n";

// None may be negative: ParseOptions returns -1 to say that the program should carry on.
constexpr int kStopped = 0, kFailed = 1, kUsageError = 2, kCannotListen = 3;

// An empty config or log means "not given"; ParseOptions fills in both before it returns -1.
struct Options {
  std::string config;
  std::string log;
  std::string bind = "0.0.0.0";
  bool agents = false;
  bool csv = false;
};

int UsageError(const std::string& message) {
  std::cerr << "kadreld: " << message << "\n\n" << kUsage;
  return kUsageError;
}

// Returns -1 when the options are fine, else the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return kStopped;
    }
    if (arg == "--agents" || arg == "--csv") {
      (arg == "--agents" ? options.agents : options.csv) = true;
    } else if (arg == "--config" || arg == "--log" || arg == "--bind") {
      // The next argument is taken as the value whatever it looks like: "--log --csv" logs to a
      // file named --csv. When an option is repeated, the last value wins.
      if (i + 1 >= argc) return UsageError(arg + " needs a value");
      (arg == "--config" ? options.config : arg == "--log" ? options.log : options.bind) = argv[++i];
    } else {
      return UsageError("unknown argument '" + arg + "'");
    }
  }
  // Checked after the loop, so the two options may come in either order.
  if (options.csv && !options.agents) return UsageError("--csv goes with --agents");
  // Has to come before the defaults are filled in: once options.log has its default, every
  // --agents call would be refused here. Comparing with a fresh Options keeps the default address
  // in one place.
  if (options.agents && (!options.log.empty() || options.bind != Options().bind))
    return UsageError("--agents takes only --config and --csv");
  // The settings file is settled first because the default log file is placed in its folder.
  if (options.config.empty()) options.config = platform::ProgramFolder() + server::kSettingsFileName;
  if (options.log.empty()) {
    // With --config /etc/kadrel/my.ini the log goes to /etc/kadrel/. An empty folder becomes "."
    // so that adding a separator cannot turn it into the root folder.
    const std::string folder = platform::ParentFolder(options.config);
    options.log = platform::WithTrailingSeparator(folder.empty() ? "." : folder) + server::kLogFileName;
  }
  return -1;
}

// Reads the settings and the record, prints and returns; no log file is opened and no listener is
// made, so it does not need the port.
int PrintAgents(const Options& options) {
  const server::RunningSettings settings = server::RunningSettingsFrom(server::ReadServerConfig(options.config));
  const std::string root = settings.path.empty() ? "." : settings.path;
  // A wrong PATH is told as a failure, where an empty listing would look like a server without
  // agents. The path is converted for the terminal, as the settings hold it in the ANSI code page.
  if (!platform::DirectoryExists(root)) {
    std::cerr << "kadreld: the agents' folder \"" << platform::AnsiToUtf8(root) << "\" (PATH in "
              << options.config << ") does not exist\n";
    return kFailed;
  }
  const std::vector<server::AgentExchange> agents = server::AgentsAndLastExchanges(settings.path);
  std::cout << (options.csv ? kadreld::AgentsCsv(agents) : kadreld::AgentsTable(agents)) << std::flush;
  return kStopped;
}

// Runs the daemon from start to stop on the calling thread, which only waits for signals once the
// listener is started. The order of the set-up matters: signals, settings, log file, host,
// metrics, then the listener.
int Run(const Options& options) {
  // The stop signals are taken by sigwait below; every thread started from
  // here on inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGHUP);
  // sigwait needs the signals blocked. Left unblocked, SIGTERM or SIGHUP would by default end the
  // process at once, with no closing lines in the log.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A write to a connection the handheld has closed then fails with an error instead of ending the
  // whole daemon.
  signal(SIGPIPE, SIG_IGN);

  server::ServerConfig config = server::ReadServerConfig(options.config);
  // Before anything is served: a log that cannot be written is known at once.
  server::LogFile logFile(options.log);
  try {
    logFile.OpenOrCheck();
  } catch (const ESystemError& e) {
    std::cerr << "kadreld: " << e.what() << "\n";
    return kFailed;
  }

  const server::RunningSettings settings = server::RunningSettingsFrom(config);
  // Holds references to the log file and the streams, so logFile has to be declared before it.
  kadreld::DaemonHost host(settings, std::cout, logFile, std::cerr);
  // The agents' last exchanges from the record; the counters from zero.
  kadreld::DaemonMetrics metrics(server::UnixTimeNow());
  // The record is read only if there is a metrics file to write it to.
  if (!config.metrics.empty()) metrics.Seed(server::AgentsAndLastExchanges(settings.path));
  // Called even with an empty path, which leaves the metrics off. It comes before the listener
  // starts, so no exchange can end before the host knows where to count it.
  host.WriteMetricsTo(config.metrics, metrics);
  // Declared after the host and the metrics it reports to, so it is destroyed before them.
  server::ExchangeServer exchange(host);
  server::Listener& listener = exchange.Listener();
  // The daemon's own lines, in their turn among the workers'.
  auto log = [&exchange](const char* utf8Text) { exchange.Log(platform::Utf8ToAnsi(utf8Text)); };
  // The address, port and limits are all set before Start.
  listener.SetLocalAddress(options.bind);
  listener.SetListenPort(config.port);
  listener.SetAllowList(config.allow);
  listener.SetPerAddressLimit(server::PerAddressLimitFrom(config));
  try {
    // The parsed list is dropped; the call is made for its exception, so that a bad ALLOW entry is
    // told with the settings file's name and ends with exit code 1 rather than 3.
    server::AddressList::Parse(config.allow);
  } catch (const server::EAddressListError& e) {
    std::cerr << "kadreld: " << options.config << ": " << platform::AnsiToUtf8(e.what()) << "\n";
    return kFailed;
  }
  try {
    listener.Start();
  } catch (const server::EListenError& e) {
    std::cerr << "kadreld: cannot listen on " << options.bind << ":" << config.port << ": "
              << platform::AnsiToUtf8(e.what()) << "\n";
    return kCannotListen;
  }
  // The port is asked of the listener, because with PORT=0 the settings do not know the one
  // chosen. Standard error keeps this line out of the log on standard output.
  std::cerr << "kadreld: listening on " << options.bind << ":" << listener.Port() << ", agents in \""
            << platform::AnsiToUtf8(config.path) << "\"" << std::endl;
  log("Начало работы;");

  // From here on this variable hides the function signal, which is why SIGPIPE is dealt with
  // further up.
  int signal = 0;
  // SIGHUP goes round the loop again; SIGINT, SIGTERM or a failing sigwait leaves it and begins
  // the stop.
  while (sigwait(&stopSignals, &signal) == 0 && signal == SIGHUP) {
    // logrotate has moved the file away: the next line makes it anew.
    logFile.Reopen();
    log("Файл лога открыт заново;");
  }

  if (listener.DisconnectAll()) log("Соединение с клиентами было прервано пользователем.");
  // Stopped before the closing line is logged and before EndLogBlock, which goes straight to the
  // host and not through the exchange server's ordering.
  listener.Stop();
  log("Завершение работы;");
  try {
    host.EndLogBlock();
  } catch (const std::exception& e) {
    // Lines the file would not take make the run count as failed, so whoever started the daemon
    // can tell from the exit code.
    std::cerr << "kadreld: the log of this run is not whole: " << e.what() << "\n";
    return kFailed;
  }
  return kStopped;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    // 0 is a result too: --help ends here with success, and only -1 goes on to the work.
    if (int code = ParseOptions(argc, argv, options); code >= 0) return code;
    return options.agents ? PrintAgents(options) : Run(options);
  } catch (const std::exception& e) {
    // Catches what the functions above let through, such as an exception from reading the
    // settings, and turns it into exit code 1.
    std::cerr << "kadreld: " << platform::AnsiToUtf8(e.what()) << "\n";
    return kFailed;
  }
}
