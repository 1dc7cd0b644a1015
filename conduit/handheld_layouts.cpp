/*
 * Describes the handheld records as constant tables and answers lookups on them. Each field array
 * lists the fixed fields by rising offset and then the texts, and kLayouts joins it to a database
 * entry, a fixed size and a number of pad bytes. Lookups by table use the TableId as an index into
 * kLayouts, while lookups by name search kDatabases. All of it is static data, so the returned
 * references, pointers and spans stay valid while the program runs.
 */
#include "conduit/handheld_layouts.h"

#include <array>

namespace conduit {
namespace {

using tables::TableId;
using K = RecordKind;
// Texts have no offset of their own, since where one starts depends on the lengths of those before
// it.
constexpr int kText = -1;

// kLayouts refers to these entries by position, so inserting or moving one means renumbering the
// indexes there.
constexpr std::array<HandheldDatabase, 10> kDatabases = {{
    {"TRvk_ClientGrp", TableId::CLNTGRP, "CLIENTGRP"},
    {"TRvk_Client", TableId::CLIENT, "CLIENT"},
    {"TRvk_ArticleGrp", TableId::ARTGRP, "ARTICLEGRP"},
    {"TRvk_Article", TableId::ARTICLE, "ARTICLE"},
    {"TRvk_Firm", TableId::FIRM, "FIRM"},
    {"TRvk_Constant", TableId::CONSTANT, "CONSTANT"},
    {"TRvk_Price", TableId::PRICE, "PRICE"},
    {"TRvk_Sale", TableId::SALE, "SALE"},
    {"TRvk_SaleDetail", TableId::SALEDET, "SALEDETAIL"},
    {"TRvk_SalePay", TableId::SALEPAY, "SALEPAY"},
}};

// With the name "AB" a written record takes 2 bytes of id, 3 of text with its 0 byte and 1 of
// padding, 6 in all.
constexpr RecordField kClientGrp[] = {
    {"CLNTGRP_ID", K::Id, 0},
    {"NAME", K::Text, kText},
};

// The two sums marked Zero are written as 0 whatever the row holds.
constexpr RecordField kClient[] = {
    {"CLIENT_ID", K::Id, 0},
    {"CLNTGRP_ID", K::Id, 2},
    {"CATEGOR_ID", K::Id, 4},
    {"DEBT_CASH", K::Amount, 6},
    {"SALE_SUM", K::Amount, 10, Written::Zero},
    {"PAYMNT_SUM", K::Amount, 14, Written::Zero},
    {"AUTO_PKO", K::Flag, 18},
    {"VISIT", K::Flag, 19},
    {"NAME", K::Text, kText},
    {"ADRES", K::Text, kText},
    {"CONTACT", K::Text, kText},
    {"PHONE", K::Text, kText},
    {"FULL_NAME", K::Text, kText},
    {"INN", K::Text, kText},
    {"NOM_NDS", K::Text, kText},
    {"CODE", K::Text, kText},
};

constexpr RecordField kArticleGrp[] = {
    {"ARTGRP_ID", K::Id, 0},
    {"NAME", K::Text, kText},
};

// The two unnamed fields fill bytes 16 to 23, which keeps QNT_ORDER at offset 24. They have no
// table field behind them.
constexpr RecordField kArticle[] = {
    {"ARTICLE_ID", K::Id, 0},
    {"ARTGRP_ID", K::Id, 2},
    {"PRICE4", K::Price, 4},
    {"QUANT_ORG", K::Amount, 8},
    {"QUANT_SOLD", K::Amount, 12, Written::Zero},
    {"", K::Unused, 16, Written::Zero},
    {"", K::Unused, 20, Written::Zero},
    {"QNT_ORDER", K::Amount, 24},
    {"NAME", K::Text, kText},
    {"UNIT", K::Text, kText},
    {"CODE", K::Text, kText},
};

constexpr RecordField kFirm[] = {
    {"FIRM_ID", K::Id, 0},
    {"NDS", K::Amount, 2},
    {"NAME", K::Text, kText},
    {"ADRES", K::Text, kText},
    {"BANK_ACCNT", K::Text, kText},
    {"BANK", K::Text, kText},
    {"EDRPOU", K::Text, kText},
    {"INN", K::Text, kText},
    {"MFO", K::Text, kText},
    {"NOM_NDS", K::Text, kText},
    {"FIO_BUH", K::Text, kText},
};

constexpr RecordField kConstant[] = {
    {"CONST_ID", K::Id, 0},
    {"NAME", K::Text, kText},
    {"TEXT", K::Text, kText},
};

// There are no texts and no padding, so each record is exactly 6 + 4 = 10 bytes long.
constexpr RecordField kPrice[] = {
    {"PRICE_ID", K::Id, 0},
    {"ARTICLE_ID", K::Id, 2},
    {"CATEGOR_ID", K::Id, 4},
    {"PRICE4", K::Price, 6},
};

// A download always writes OLD_DATA as 1 and REAL_NEW and TIMESTAMP as 0, whatever the row holds;
// kSalePay does the same. The three flags end the fixed part at the odd size of 31, and the texts
// follow directly.
constexpr RecordField kSale[] = {
    {"SALE_ID", K::Id, 0},
    {"CLIENT_ID", K::Id, 2},
    {"CLNTGRP_ID", K::Id, 4},
    {"FIRM_ID", K::Id, 6},
    {"SALE_DATE", K::Date, 8},
    {"COST", K::Amount, 12},
    {"TIMESTAMP", K::Timestamp, 16, Written::Zero},
    {"LETR_DATE", K::Date, 20},
    {"NDS", K::Amount, 24},
    {"IS_CASH", K::Flag, 28},
    {"OLD_DATA", K::Flag, 29, Written::One},
    {"REAL_NEW", K::Flag, 30, Written::Zero},
    {"REMARK", K::Text, kText},
    {"INVC_NUMBR", K::Text, kText},
    {"LETR_PERSN", K::Text, kText},
    {"LETTER", K::Text, kText},
    {"CONDITION", K::Text, kText},
};

constexpr RecordField kSaleDetail[] = {
    {"SALEDET_ID", K::Id, 0},
    {"SALE_ID", K::Id, 2},
    {"CLIENT_ID", K::Id, 4},
    {"ARTICLE_ID", K::Id, 6},
    {"SELL_PRICE", K::Price, 8},
    {"SOLD_QUANT", K::Amount, 12},
    {"RET_QUANT", K::Amount, 16},
    {"OLD_DATA", K::Flag, 20, Written::One},
    {"REAL_NEW", K::Flag, 21, Written::Zero},
};

constexpr RecordField kSalePay[] = {
    {"SALEPAY_ID", K::Id, 0},
    {"CLIENT_ID", K::Id, 2},
    {"PAY_DATE", K::Date, 4},
    {"PAYMENT", K::Amount, 8},
    {"TIMESTAMP", K::Timestamp, 12, Written::Zero},
    {"AUTO_PKO", K::Flag, 16},
    {"OLD_DATA", K::Flag, 17, Written::One},
    {"REAL_NEW", K::Flag, 18, Written::Zero},
    {"REMARK", K::Text, kText},
    {"NUMBER", K::Text, kText},
};

// Indexed by TableId: ARTGRP, ARTICLE, CLIENT, CLNTGRP, PRICE, SALE, SALEDET, SALEPAY, FIRM, CONSTANT.
const std::array<RecordLayout, 10> kLayouts = {{
    {kDatabases[2], kArticleGrp, 2, 1},
    {kDatabases[3], kArticle, 28, 2},
    {kDatabases[1], kClient, 20, 2},
    {kDatabases[0], kClientGrp, 2, 1},
    {kDatabases[6], kPrice, 10, 0},
    {kDatabases[7], kSale, 31, 1},
    {kDatabases[8], kSaleDetail, 22, 0},
    {kDatabases[9], kSalePay, 19, 1},
    {kDatabases[4], kFirm, 6, 2},
    {kDatabases[5], kConstant, 2, 2},
}};

}  // namespace

// In the layouts above, a fixed field's offset plus its width is the offset of the next one, and
// the last sum is the fixed size: in kSaleDetail, REAL_NEW at 21 plus 1 makes 22. A change to a
// width or a field must keep this true.
int WidthOf(RecordKind kind) {
  switch (kind) {
    case K::Id: return 2;
    case K::Amount:
    case K::Price:
    case K::Date:
    case K::Timestamp:
    case K::Unused: return 4;
    case K::Flag: return 1;
    case K::Text: return 0;
  }
  // Reached only by a value outside the enum. Without a default case, compilers that check enum
  // switches can point out a kind that has no width.
  return 0;
}

// The order of kLayouts must match the TableId values. An index past the end raises
// std::out_of_range through at().
const RecordLayout& LayoutOf(tables::TableId table) { return kLayouts.at(static_cast<std::size_t>(table)); }

std::span<const HandheldDatabase> HandheldDatabases() { return kDatabases; }

// Names must match exactly, letter case included; an unknown name gives null.
const HandheldDatabase* FindHandheldDatabase(std::string_view name) {
  for (const HandheldDatabase& database : kDatabases)
    if (database.name == name) return &database;
  return nullptr;
}

const HandheldDatabase* FindHandheldDatabaseForTable(tables::TableId table) { return &LayoutOf(table).database; }

}  // namespace conduit
