#pragma once
// The dbf tool's commands. Each returns the process exit code and throws
// Exception for failures the user should read about.
#include <iosfwd>
#include <optional>
#include <string>

#include "tables/schema.h"

namespace dbf_tool {

// Flavour given with --flavour, if any.
using FlavourOption = std::optional<tables::Flavour>;

int Dump(const std::string& file, FlavourOption flavour, std::ostream& out);
int Schema(const std::string& table, FlavourOption flavour, std::ostream& out);
int Import(const std::string& table, const std::string& csv, const std::string& output, FlavourOption flavour,
           bool replace, std::ostream& out);
int Export(const std::string& file, const std::string& csv, FlavourOption flavour, std::ostream& out);
// Reads an office table as the conduit and the server will (or only the one
// `forProgram` names) and lists every problem; 0 when none, 1 otherwise.
int Check(const std::string& table, const std::string& file, const std::string& forProgram, std::ostream& out);

// The flavour to read an existing file with: the one asked for, else the
// conduit's for files marked as OEM 866 (0x26), else the server's.
tables::Flavour ReadingFlavour(const std::string& file, FlavourOption flavour);
// "integer", "float", ... as the tool shows a field's kind.
const char* KindName(tables::FieldKind kind);
// The table a name stands for; throws when it is not one of the ten.
const tables::TableSchema& RequireTable(const std::string& name);

}  // namespace dbf_tool
