/*
 * Describes an agent table from its built-in schema, without opening a file. Schema prints who
 * exchanges the table, then one layout per flavour, because the same field can be stored with a
 * different type or width in each. RequireTable and KindName are shared with the other commands.
 */
#include <iomanip>
#include <ostream>

#include "platform/exception.h"
#include "tools/dbf/commands.h"

namespace dbf_tool {

const char* KindName(tables::FieldKind kind) {
  switch (kind) {
    case tables::FieldKind::Integer: return "integer";
    case tables::FieldKind::Float: return "float";
    case tables::FieldKind::Date: return "date";
    case tables::FieldKind::DateTime: return "date and time";
    case tables::FieldKind::Logical: return "logical";
    case tables::FieldKind::Text: return "text";
  }
  // Outside the switch rather than a default case, so compilers can still warn about a kind
  // without a name.
  return "?";
}

const tables::TableSchema& RequireTable(const std::string& name) {
  const tables::TableSchema* schema = tables::FindSchema(name);
  // The lookup gives null for an unknown name; callers of this function get a reference and need
  // no check.
  if (!schema)
    throw Exception("'" + name +
                    "' is not an agent table (ARTGRP ARTICLE CLIENT CLNTGRP PRICE SALE SALEDET SALEPAY FIRM CONSTANT)");
  return *schema;
}

int Schema(const std::string& name, FlavourOption only, std::ostream& out) {
  const tables::TableSchema& schema = RequireTable(name);
  out << schema.name << ", file " << schema.fileName << ", " << schema.fields.size() << " fields\n";
  out << "  exchange server: " << (schema.channel.serverReceives ? "receives it" : "does not receive it") << ", "
      << (schema.channel.serverSends ? "sends it" : "does not send it") << "\n";
  out << "  conduit: " << (schema.channel.conduit ? "uploads and downloads it" : "does not use it") << "\n";
  for (tables::Flavour flavour : {tables::Flavour::Conduit, tables::Flavour::Server}) {
    if (only && *only != flavour) continue;
    // Starts at 1 for the deletion mark in front of each DBF record: fields of 10 and 15 bytes
    // make 26.
    int recordLength = 1;
    for (const tables::FieldDef& field : schema.fields) recordLength += tables::WidthOf(field, flavour).width;
    // A DBF header has 32 bytes, 32 more for each field and one end byte, so ten fields give 353.
    out << (flavour == tables::Flavour::Conduit ? "as the conduit creates it" : "as the exchange server creates it")
        << ": header length " << 32 + 32 * schema.fields.size() + 1 << ", record length " << recordLength << "\n";
    int index = 1;
    for (const tables::FieldDef& field : schema.fields) {
      tables::StoredWidth stored = tables::WidthOf(field, flavour);
      out << "  " << std::setw(2) << index++ << "  " << std::left << std::setw(11) << field.name << std::right << " "
          << stored.type << " " << std::setw(3) << stored.width << "." << stored.decimals << "  "
          << KindName(field.kind) << "\n";
    }
  }
  return 0;
}

}  // namespace dbf_tool
