// pdb: looks into and prepares the database files of a simulated handheld
// (see --help).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "tools/pdb/handheld_table.h"
#include "tools/pdb/pdb_convert.h"
#include "tools/pdb/pdb_dump.h"

namespace {

// These values are promised to callers in the last line of kUsage, so change both together.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage: pdb dump FILE.pdb\n"
    "       pdb from-dbf DB TABLE.dbf FILE.pdb\n"
    "       pdb to-dbf DB FILE.pdb TABLE.dbf\n"
    "\n"
    "Looks into and prepares the Palm database files of a simulated handheld.\n"
    "\n"
    "  dump      prints the header and every record as hex; records of the\n"
    "            sales application's databases also field by field\n"
    "  from-dbf  writes a new FILE.pdb for database DB holding one record per\n"
    "            row of the conduit table file TABLE.dbf\n"
    "  to-dbf    writes a new conduit table file TABLE.dbf with one row per\n"
    "            record of FILE.pdb, decoded as a HotSync uploads it\n"
    "\n"
    "DB is a handheld database (TRvk_ClientGrp, TRvk_Client, TRvk_ArticleGrp,\n"
    "TRvk_Article, TRvk_Firm, TRvk_Constant, TRvk_Price, TRvk_Sale,\n"
    "TRvk_SaleDetail, TRvk_SalePay) or its table's name (CLIENT ...).\n"
    "Output files must not exist yet.\n"
    "\n"
    "Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.\n";

// Prints the problem ahead of the full help on stderr and hands back the exit status, so that main
// can leave with a single return.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "pdb: %s\n\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is dropped: args[0] is the command, and "dump a.pdb" gives a size of 2,
  // "to-dbf DB a.pdb b.dbf" a size of 4.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("No command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return kExitOk;
  }

  // Exceptions stand for work that failed and end in status 1; mistakes in the command line leave
  // through Usage with status 2, even from inside this block.
  try {
    if (command == "dump") {
      if (args.size() != 2) return Usage("dump takes one file");
      pdb_tool::DumpPdb(args[1], stdout);
      return kExitOk;
    }
    if (command == "from-dbf" || command == "to-dbf") {
      if (args.size() != 4) return Usage(command + " takes a database and two files");
      const conduit::HandheldDatabase* database = pdb_tool::FindDatabase(args[1]);
      // The name is settled before either file is touched, so an unknown database counts as wrong
      // usage.
      if (!database) return Usage("\"" + args[1] + "\" is not one of the sales application's databases");
      if (command == "from-dbf")
        pdb_tool::DbfToPdb(*database, args[2], args[3]);
      else
        pdb_tool::PdbToDbf(*database, args[2], args[3]);
      return kExitOk;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pdb: %s\n", e.what());
    return kExitFailed;
  }
  // Reached only by a command that matched nothing above, since each known one returns or throws
  // inside the block.
  return Usage("Unknown command \"" + command + "\"");
}
