// handheld: the handheld's side of the exchange with the Ventara exchange
// server, for tests, demonstrations and load.
#include <charconv>
#include <iostream>
#include <string>

#include "platform/console_text.h"
#include "platform/exception.h"
#include "tools/handheld/commands.h"

namespace {

constexpr char kUsage[] =
    "Usage:\n"
    "  handheld exchange --agent NAME [--host H] [--port P] [--send FILE.dbf ...]\n"
    "                    [--receive DIR] [--no-bye] [--timeout S]\n"
    "      One exchange as the handheld runs it: the greeting with the agent's\n"
    "      name, each table file uploaded (the table's name is the file's base\n"
    "      name), \"WAITING\" and the office tables ARTICLE, CLIENT and PRICE that\n"
    "      answer it (kept as NAME.csv in DIR when given), then \"BYE\" (or, with\n"
    "      --no-bye, the connection simply closed).\n"
    "  handheld load --agent NAME [--host H] [--port P] --send FILE.dbf ...\n"
    "                [--repeat N] [--parallel K] [--timeout S]\n"
    "      K handhelds at once, each running N complete exchanges; with K above 1\n"
    "      handheld i uses the agent NAME followed by i (NAME1, NAME2, ...).\n"
    "      Prints the records sent per second.\n"
    "\n"
    "Defaults: --host 127.0.0.1, --port 18000, --timeout 30 (seconds to wait for\n"
    "each answer), --repeat 1, --parallel 1. Table files of either program are\n"
    "read. The agent name and the CSV files are UTF-8 on Linux and the ANSI\n"
    "code page on Windows.\n"
    "Exit codes: 0 done, 1 failed or an unexpected answer, 2 wrong usage.\n";

int UsageError(const std::string& message) {
  std::cerr << "handheld: " << message << "\n\n" << kUsage;
  return 2;
}

// Accepts only a whole decimal number within the bounds: "80x" fails because parsing stops before
// the end, "+80" because from_chars takes no plus sign, and a number too large for int through the
// error code. `value` may already be overwritten when the range check fails, so callers must give
// up on false.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  // Help is checked before the command, so it works without one.
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 2) return UsageError("no command given");
  const std::string command = argv[1];
  if (command != "exchange" && command != "load") return UsageError("unknown command '" + command + "'");

  handheld::ExchangeOptions options;
  bool agentGiven = false;
  // The index also moves inside the loop: once for an option's value, and further for each extra
  // file after --send.
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    // With load this test fails and the option is reported as unknown below, because every load
    // exchange ends with BYE.
    if (arg == "--no-bye" && command == "exchange") {
      options.bye = false;
      continue;
    }
    // An option that belongs to the other command counts as unknown, for example --repeat with
    // exchange. A new option with a value must be added both here and in the chain below, or it
    // would be refused or silently ignored.
    const bool takesValue = arg == "--host" || arg == "--port" || arg == "--agent" || arg == "--send" ||
                            arg == "--timeout" || (command == "exchange" && arg == "--receive") ||
                            (command == "load" && (arg == "--repeat" || arg == "--parallel"));
    if (!takesValue) return UsageError("unknown option '" + arg + "' for " + command);
    if (i + 1 >= argc) return UsageError(arg + " needs a value");
    // The next argument is taken as it stands, even when it begins with two dashes.
    std::string value = argv[++i];
    int number = 0;
    if (arg == "--host") {
      options.host = value;
    } else if (arg == "--port") {
      if (!ParseNumber(value, 1, 65535, number)) return UsageError("--port needs a number from 1 to 65535");
      // The range check above makes the narrowing lossless; 65535 is the largest value 16 bits
      // hold.
      options.port = static_cast<std::uint16_t>(number);
    } else if (arg == "--agent") {
      // The greeting carries the name in ANSI, so it is converted here and the later length check
      // counts the bytes that will travel.
      options.agent = platform::UserTextToAnsi(value);
      agentGiven = true;
    } else if (arg == "--send") {
      // --send A.dbf B.dbf ..., as the usage shows; --send given again adds more.
      options.send.push_back(value);
      while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) options.send.push_back(argv[++i]);
    } else if (arg == "--receive") {
      options.receive = value;
    } else if (arg == "--timeout") {
      // Parsed straight into the options; a rejected value may be left there, but the program
      // returns at once.
      if (!ParseNumber(value, 1, 3600, options.timeoutSeconds)) return UsageError("--timeout needs 1 to 3600 seconds");
    } else if (arg == "--repeat") {
      if (!ParseNumber(value, 1, 1000000, options.repeat)) return UsageError("--repeat needs a positive number");
    } else if (arg == "--parallel") {
      if (!ParseNumber(value, 1, 1000, options.parallel)) return UsageError("--parallel needs 1 to 1000");
    }
  }
  if (!agentGiven || options.agent.empty()) return UsageError("--agent NAME is required");
  // Greet makes the same check, but catching it here gives the usage exit code 2 instead of 1.
  if (options.agent.size() > 255) return UsageError("the agent name is longer than 255 bytes");
  // An exchange may run without uploads and just fetch the office tables; load has nothing to
  // count without them.
  if (command == "load" && options.send.empty()) return UsageError("load needs at least one --send FILE.dbf");

  // Wrong usage has returned 2 by now. What the commands throw, such as a refused agent or an
  // unreadable file, ends with 1, its text converted from ANSI for the terminal.
  try {
    return command == "exchange" ? handheld::Exchange(options, std::cout) : handheld::Load(options, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "handheld: " << platform::AnsiToTerminal(e.what()) << "\n";
    return 1;
  }
}
