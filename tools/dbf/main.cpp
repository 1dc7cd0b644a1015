// dbf: look into agent tables and make them from spreadsheets.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/console_text.h"
#include "platform/exception.h"
#include "tools/dbf/commands.h"

namespace {

// Written out by hand: the options, table names and exit codes told here have to be kept in step
// with main and the commands.
constexpr char kUsage[] =
    "Usage:\n"
    "  dbf dump FILE [--flavour conduit|server]\n"
    "      Shows the header, the fields and every live record of a table file.\n"
    "  dbf schema TABLE [--flavour conduit|server]\n"
    "      Shows the fields of one of the ten agent tables as each program creates them.\n"
    "  dbf import TABLE CSV OUT.dbf [--flavour conduit|server] [--replace]\n"
    "      Makes a table file from a CSV file whose first row names the fields\n"
    "      (any order, any subset; missing fields stay empty). Default flavour:\n"
    "      conduit (floats N 15.4, text stored in OEM 866), which both programs read.\n"
    "  dbf export FILE CSV [--flavour conduit|server]\n"
    "      Writes every live record to a CSV file with the field names first.\n"
    "  dbf check TABLE FILE [--for conduit|server]\n"
    "      Reads an office table as the conduit and the exchange server will (the\n"
    "      server only for ARTICLE, CLIENT and PRICE, which it sends) and lists\n"
    "      every problem with what the program will do: a field missing or of the\n"
    "      wrong kind, a memo, a label and text that disagree, PRICE fields out of\n"
    "      order, values the handheld cannot hold. Exit 0 when each program takes\n"
    "      it right, 1 when not.\n"
    "\n"
    "Tables: ARTGRP ARTICLE CLIENT CLNTGRP PRICE SALE SALEDET SALEPAY FIRM CONSTANT.\n"
    "Values: numbers with '.', dates dd.mm.yyyy, logical T/F. Text in CSV files and\n"
    "on the terminal is UTF-8 on Linux and the ANSI code page on Windows.\n"
    "Reading picks the flavour from the file (OEM 866 marked files: conduit) unless\n"
    "--flavour is given.\n"
    "Exit codes: 0 done (check: no problem), 1 failed (check: problems found),\n"
    "2 wrong usage.\n";

// Returns the exit code instead of exiting, so main can pass it straight on. Everything goes to
// the error stream, which keeps redirected output free of it.
int UsageError(const std::string& message) {
  std::cerr << "dbf: " << message << "\n\n" << kUsage;
  return 2;
}

}  // namespace

// Sorts the arguments into options and operands first, then picks the command by its name and
// number of operands. Options may therefore stand anywhere. For "dbf check CLIENT c.dbf --for
// server", args holds check, CLIENT and c.dbf, operands is 2 and forProgram is "server".
int main(int argc, char** argv) {
  std::vector<std::string> args;
  dbf_tool::FlavourOption flavour;
  bool replace = false;
  std::string forProgram;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Help ends the run at once with 0, unless an argument before it was already refused.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--replace") {
      replace = true;
    } else if (arg == "--for") {
      if (i + 1 >= argc) return UsageError("--for needs conduit or server");
      // Steps over the value too, so that it is not taken for an operand in the next round.
      forProgram = argv[++i];
      if (forProgram != "conduit" && forProgram != "server")
        return UsageError("unknown program '" + forProgram + "' (conduit or server)");
    } else if (arg == "--flavour") {
      if (i + 1 >= argc) return UsageError("--flavour needs conduit or server");
      std::string value = argv[++i];
      if (value == "conduit")
        flavour = tables::Flavour::Conduit;
      else if (value == "server")
        flavour = tables::Flavour::Server;
      else
        return UsageError("unknown flavour '" + value + "' (conduit or server)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else {
      // A lone "-" also lands here, because an option needs at least one character after the dash.
      args.push_back(arg);
    }
  }
  if (args.empty()) return UsageError("no command given");
  const std::string& command = args[0];
  // The command itself is not counted. args holds at least one entry here, so this cannot wrap
  // below zero.
  const size_t operands = args.size() - 1;
  try {
    if (command == "dump" && operands == 1) return dbf_tool::Dump(args[1], flavour, std::cout);
    if (command == "schema" && operands == 1) return dbf_tool::Schema(args[1], flavour, std::cout);
    if (command == "import" && operands == 3)
      return dbf_tool::Import(args[1], args[2], args[3], flavour, replace, std::cout);
    if (command == "export" && operands == 2) return dbf_tool::Export(args[1], args[2], flavour, std::cout);
    if (command == "check" && operands == 2) return dbf_tool::Check(args[1], args[2], forProgram, std::cout);
  } catch (const std::exception& e) {
    // Exception texts are in the ANSI page and may quote names or values, so they are converted
    // for the terminal. Usage errors do not come this way: they return 2, failures 1.
    std::cerr << "dbf: " << platform::AnsiToTerminal(e.what()) << "\n";
    return 1;
  }
  // Getting here means no line above matched both name and count. A known name then has the wrong
  // number of operands, so a new command must be added to this list as well as to the calls above.
  if (command == "dump" || command == "schema" || command == "import" || command == "export" || command == "check")
    return UsageError("wrong number of arguments for '" + command + "'");
  return UsageError("unknown command '" + command + "'");
}
