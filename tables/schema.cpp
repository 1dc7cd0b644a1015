/*
 * Keeps fixed descriptions of the tables and looks them up. Each field array is joined to its
 * table name, file name and channel use in one row of kTables, which refers to the array through a
 * span and copies nothing. Callers reach the rows by id, by name or by walking them all, and can
 * pass a field to WidthOf to learn how one flavour stores it. All the data is constant, so the
 * calls need no particular order.
 */
#include "tables/schema.h"

#include <array>

namespace tables {
namespace {

using K = FieldKind;

// The size is 0 for kinds other than text, because WidthOf takes their width from the kind and
// ignores it.
constexpr FieldDef kArtGrp[] = {{"ARTGRP_ID", K::Integer, 0}, {"NAME", K::Text, 50}};

constexpr FieldDef kArticle[] = {
    {"ARTICLE_ID", K::Integer, 0}, {"ARTGRP_ID", K::Integer, 0}, {"PRICE4", K::Float, 0},
    {"QUANT_ORG", K::Float, 0},    {"QUANT_SOLD", K::Float, 0},  {"NAME", K::Text, 70},
    {"UNIT", K::Text, 10},         {"CODE", K::Text, 20},        {"QNT_ORDER", K::Float, 0},
};

constexpr FieldDef kClient[] = {
    {"CLIENT_ID", K::Integer, 0}, {"CLNTGRP_ID", K::Integer, 0}, {"CATEGOR_ID", K::Integer, 0},
    {"DEBT_CASH", K::Float, 0},   {"SALE_SUM", K::Float, 0},     {"PAYMNT_SUM", K::Float, 0},
    {"NAME", K::Text, 50},        {"ADRES", K::Text, 100},       {"CONTACT", K::Text, 50},
    {"PHONE", K::Text, 50},       {"FULL_NAME", K::Text, 100},   {"INN", K::Text, 15},
    {"NOM_NDS", K::Text, 15},     {"CODE", K::Text, 20},         {"AUTO_PKO", K::Logical, 0},
    {"VISIT", K::Logical, 0},
};

constexpr FieldDef kClntGrp[] = {{"CLNTGRP_ID", K::Integer, 0}, {"NAME", K::Text, 50}};

constexpr FieldDef kPrice[] = {
    {"PRICE_ID", K::Integer, 0}, {"ARTICLE_ID", K::Integer, 0}, {"CATEGOR_ID", K::Integer, 0}, {"PRICE4", K::Float, 0}};

constexpr FieldDef kSale[] = {
    {"SALE_ID", K::Integer, 0},   {"CLIENT_ID", K::Integer, 0},  {"CLNTGRP_ID", K::Integer, 0},
    {"FIRM_ID", K::Integer, 0},   {"SALE_DATE", K::Date, 0},     {"COST", K::Float, 0},
    {"TIMESTAMP", K::Text, 20},   {"LETR_DATE", K::Date, 0},     {"NDS", K::Float, 0},
    {"REMARK", K::Text, 100},     {"INVC_NUMBR", K::Text, 10},   {"LETR_PERSN", K::Text, 30},
    {"LETTER", K::Text, 30},      {"CONDITION", K::Text, 30},    {"IS_CASH", K::Logical, 0},
    {"OLD_DATA", K::Logical, 0},  {"REAL_NEW", K::Logical, 0},
};

constexpr FieldDef kSaleDet[] = {
    {"SALEDET_ID", K::Integer, 0}, {"SALE_ID", K::Integer, 0},   {"CLIENT_ID", K::Integer, 0},
    {"ARTICLE_ID", K::Integer, 0}, {"SELL_PRICE", K::Float, 0},  {"SOLD_QUANT", K::Float, 0},
    {"RET_QUANT", K::Float, 0},    {"OLD_DATA", K::Logical, 0},  {"REAL_NEW", K::Logical, 0},
};

constexpr FieldDef kSalePay[] = {
    {"SALEPAY_ID", K::Integer, 0}, {"CLIENT_ID", K::Integer, 0}, {"PAY_DATE", K::Date, 0},
    {"TIMESTAMP", K::Text, 20},    {"PAYMENT", K::Float, 0},     {"REMARK", K::Text, 250},
    {"NUMBER", K::Text, 10},       {"AUTO_PKO", K::Logical, 0},  {"OLD_DATA", K::Logical, 0},
    {"REAL_NEW", K::Logical, 0},
};

constexpr FieldDef kFirm[] = {
    {"FIRM_ID", K::Integer, 0},   {"NDS", K::Float, 0},       {"NAME", K::Text, 50},   {"ADRES", K::Text, 100},
    {"BANK_ACCNT", K::Text, 20},  {"BANK", K::Text, 50},      {"EDRPOU", K::Text, 15}, {"INN", K::Text, 15},
    {"MFO", K::Text, 10},         {"NOM_NDS", K::Text, 15},   {"FIO_BUH", K::Text, 30},
};

constexpr FieldDef kConstant[] = {{"CONST_ID", K::Integer, 0}, {"NAME", K::Text, 25}, {"TEXT", K::Text, 255}};

// This list has its own order: QUANT_ORG comes before PRICE4 here, but after it in kArticle.
constexpr std::string_view kArticleSent[] = {"ARTICLE_ID", "QUANT_ORG", "PRICE4"};
constexpr std::string_view kClientSent[] = {"CLIENT_ID", "DEBT_CASH", "NAME", "CATEGOR_ID"};

// The values follow ChannelUse: server receives, server sends, sent fields, conduit. The empty
// list has no effect on sending here, as serverSends is false.
constexpr ChannelUse kReceivedOnly{true, false, {}, true};
constexpr ChannelUse kConduitOnly{false, false, {}, true};

// Rows must stay in the order of TableId, because Schema uses the id as an index: PRICE is 4 and
// so must be the fifth row. A new table needs an enumerator, a row and a larger array size.
const std::array<TableSchema, 10> kTables = {{
    {"ARTGRP", "ARTGRP.DBF", kArtGrp, kReceivedOnly},
    {"ARTICLE", "ARTICLE.DBF", kArticle, {true, true, kArticleSent, true}},
    {"CLIENT", "CLIENT.DBF", kClient, {true, true, kClientSent, true}},
    {"CLNTGRP", "CLNTGRP.DBF", kClntGrp, kReceivedOnly},
    {"PRICE", "PRICE.DBF", kPrice, {true, true, {}, true}},
    {"SALE", "SALE.DBF", kSale, kReceivedOnly},
    {"SALEDET", "SALEDET.DBF", kSaleDet, kReceivedOnly},
    {"SALEPAY", "SALEPAY.DBF", kSalePay, kReceivedOnly},
    {"FIRM", "FIRM.DBF", kFirm, kConduitOnly},
    {"CONSTANT", "CONSTANT.DBF", kConstant, kConduitOnly},
}};

// Folds only the letters a to z, whose codes lie 32 above their capitals ('a' 97 becomes 65).
// Other bytes must match exactly, and no locale is involved.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::span<const TableSchema> AllTables() { return kTables; }

// The index is not range-checked, so the id must be one of the enumerators.
const TableSchema& Schema(TableId id) { return kTables[static_cast<size_t>(id)]; }

// The result points into kTables and stays valid for the whole run; the caller does not own it.
const TableSchema* FindSchema(std::string_view name) {
  for (const TableSchema& table : kTables)
    if (SameName(table.name, name)) return &table;
  return nullptr;
}

// The flavour matters for Float alone: the conduit stores N 15.4 and the server N 18.9. A text
// field's size passes through unchecked, so a size of 0 gives width 0, which CreateTable refuses.
StoredWidth WidthOf(const FieldDef& field, Flavour flavour) {
  switch (field.kind) {
    case FieldKind::Integer: return {'N', 9, 0};
    case FieldKind::Float: return flavour == Flavour::Conduit ? StoredWidth{'N', 15, 4} : StoredWidth{'N', 18, 9};
    case FieldKind::Date:
    case FieldKind::DateTime: return {'D', 8, 0};
    case FieldKind::Logical: return {'L', 1, 0};
    case FieldKind::Text: return {'C', field.size, 0};
  }
  // Reached only when kind holds a value outside the enumeration.
  return {'C', field.size, 0};
}

}  // namespace tables
