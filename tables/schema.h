#pragma once
// The ten agent tables: names, files, fields in file order and their kinds,
// and which tables travel on which channel. The exchange server and the
// conduit both build their tables from these definitions.
#include <span>
#include <string_view>

namespace tables {

enum class FieldKind { Integer, Float, Date, DateTime, Logical, Text };

struct FieldDef {
  std::string_view name;
  FieldKind kind;
  int size;  // width of a text field; 0 for the other kinds
};

struct ChannelUse {
  bool serverReceives;           // accepted from the handheld into IN
  bool serverSends;              // sent from OUT on "WAITING"
  std::span<const std::string_view> sentFields;  // empty: every field in file order
  bool conduit;                  // uploaded and downloaded by the conduit
};

struct TableSchema {
  std::string_view name;      // upper case, also the name of the first field's table
  std::string_view fileName;  // name + ".DBF"
  std::span<const FieldDef> fields;
  ChannelUse channel;
};

enum class TableId { ARTGRP, ARTICLE, CLIENT, CLNTGRP, PRICE, SALE, SALEDET, SALEPAY, FIRM, CONSTANT };

// All ten, in the order listed above.
std::span<const TableSchema> AllTables();
const TableSchema& Schema(TableId id);
// Case-insensitive lookup by table name; nullptr when there is no such table.
const TableSchema* FindSchema(std::string_view name);

// Width and decimals a field gets in a file created by each deliverable.
enum class Flavour { Conduit, Server };
struct StoredWidth {
  char type;  // 'C', 'N', 'D', 'L'
  int width;
  int decimals;
};
StoredWidth WidthOf(const FieldDef& field, Flavour flavour);

}  // namespace tables
