#pragma once
// The ten handheld databases of the sales application and the byte layout of
// one record of each. The handheld reads and writes the same layouts, so all
// of this is an external format.
//
// Numbers are big-endian; nothing is aligned. Field kinds:
//
//   kind    bytes  handheld value                     table field
//   id      2      unsigned 16-bit                    integer
//   amount  4      signed 32-bit, hundredths          float
//   price   4      signed 32-bit, ten-thousandths     float
//   date    4      unsigned 32-bit seconds since 1904 date (the day only)
//   flag    1      0 false, anything else true        logical (written as 1 or 0)
//   text    n + 1  the string's bytes and a 0 byte    text
//
// Text fields come last, one after another from the end of the fixed part.
// A written record ends with pad bytes (zeros) after the last string.
//
//   database          table     fixed part                                  strings  pad
//   TRvk_ClientGrp    CLNTGRP   0 CLNTGRP_ID                                NAME      1
//   TRvk_Client       CLIENT    0 CLIENT_ID 2 CLNTGRP_ID 4 CATEGOR_ID        8        2
//                               6 DEBT_CASH 10 SALE_SUM* 14 PAYMNT_SUM*
//                               18 AUTO_PKO 19 VISIT                (20)
//   TRvk_ArticleGrp   ARTGRP    0 ARTGRP_ID                                 NAME      1
//   TRvk_Article      ARTICLE   0 ARTICLE_ID 2 ARTGRP_ID 4 PRICE4 (price)   3        2
//                               8 QUANT_ORG 12 QUANT_SOLD* 16, 20 unused
//                               24 QNT_ORDER                        (28)
//   TRvk_Firm         FIRM      0 FIRM_ID 2 NDS                      (6)     9        2
//   TRvk_Constant     CONSTANT  0 CONST_ID                                  2        2
//   TRvk_Price        PRICE     0 PRICE_ID 2 ARTICLE_ID 4 CATEGOR_ID
//                               6 PRICE4 (price)                    (10)    none     -
//   TRvk_Sale         SALE      0 SALE_ID 2 CLIENT_ID 4 CLNTGRP_ID          5        1
//                               6 FIRM_ID 8 SALE_DATE 12 COST
//                               16 TIMESTAMP* (date, uploaded as text)
//                               20 LETR_DATE 24 NDS 28 IS_CASH
//                               29 OLD_DATA* 30 REAL_NEW*           (31)
//   TRvk_SaleDetail   SALEDET   0 SALEDET_ID 2 SALE_ID 4 CLIENT_ID
//                               6 ARTICLE_ID 8 SELL_PRICE (price)
//                               12 SOLD_QUANT 16 RET_QUANT
//                               20 OLD_DATA* 21 REAL_NEW*           (22)    none     -
//   TRvk_SalePay      SALEPAY   0 SALEPAY_ID 2 CLIENT_ID 4 PAY_DATE         2        1
//                               8 PAYMENT 12 TIMESTAMP* (as text) 16 AUTO_PKO
//                               17 OLD_DATA* 18 REAL_NEW*           (19)
//
// Fields marked * are written as constants: OLD_DATA 1, REAL_NEW 0, the
// running totals and TIMESTAMP 0. The two unused words of an article are
// written as 0 and never read.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/date_text.h"
#include "conduit/range_error.h"
#include "platform/exception.h"
#include "tables/schema.h"
#include "tables/table.h"

namespace conduit {

// One record never exceeds this: the buffer the conduit reads and writes
// records through.
constexpr std::size_t kRecordBufferSize = 1024;

struct HandheldDatabase {
  std::string_view name;       // "TRvk_Client"
  tables::TableId table;       // CLIENT
  std::string_view component;  // "CLIENT", the name of the table object in the data module
};

// The ten, in upload order (ClientGrp, Client, ArticleGrp, Article, Firm,
// Constant, Price, Sale, SaleDetail, SalePay).
std::span<const HandheldDatabase> HandheldDatabases();
// By handheld name, compared exactly; nullptr when there is none.
const HandheldDatabase* FindHandheldDatabase(std::string_view name);
const HandheldDatabase* FindHandheldDatabaseForTable(tables::TableId table);

// UploadFormat (conduit/date_text.h) gives the form in which a TIMESTAMP
// field receives its handheld date on upload: the short date, then, unless
// the time is 00:00:00, a blank and the long time.

// A row that cannot be written as a handheld record: a value outside what
// its record field holds, or a record longer than the record buffer.
class ERecordError : public Exception {
public:
  using Exception::Exception;
};

struct RecordLayout;

// The layout of one handheld database matched to one opened table: where
// each record field stands among the table's fields, found by name once so
// that a loop over many records looks nothing up. Make it after the table's
// Open and use it with that table until its Close; a table opened again may
// hold its fields in another order and needs a new one. A field the table
// lacks is kept as missing: only a record that needs it fails, with the
// table's "not found" error.
class ResolvedLayout {
public:
  ResolvedLayout(tables::TableId table, const tables::Table& opened);

  const RecordLayout& Layout() const { return *layout_; }
  // The table's index of the layout's field `field`; -1 where it has none.
  int Position(std::size_t field) const { return positions_[field]; }

private:
  const RecordLayout* layout_;
  std::vector<int> positions_;
};

// Upload: decodes one record, exactly the bytes the handheld sent, into the
// fields of `row`, a table of `table` in Append or Edit state. Every field of
// the layout gets a value. Reads nothing past `size`: fixed bytes the record
// lacks read as 0, a string not ended within the record ends with it, and
// strings that start past the end are empty. Fields are found by name, so a
// table without one of them fails with the table's "not found" error.
void DecodeRecord(const ResolvedLayout& layout, const unsigned char* data, std::size_t size,
                  const UploadFormat& format, tables::Table& row);
// The same for a single record: matches the layout to `row` on the way.
void DecodeRecord(tables::TableId table, const unsigned char* data, std::size_t size, const UploadFormat& format,
                  tables::Table& row);

// Download: encodes the current row of `row` into a record of the length
// the handheld expects (pad bytes included). Null fields give 0 or an empty
// string. Amounts and prices are rounded half to even. A string holding a
// 0 byte is cut there, since the handheld would end it there anyway. Fails
// with ERecordError naming the database, field and value when an id lies
// outside 0..65535 or an amount or price outside 32 bits, and when the record
// would not fit kRecordBufferSize; a date past 2040 fails with ERangeError.
std::vector<unsigned char> EncodeRecord(tables::TableId table, const tables::Table& row);
// The same into `record`, reusing its room, by a layout matched to `row`
// once: for loops over many rows.
void EncodeRecordInto(const ResolvedLayout& layout, const tables::Table& row, std::vector<unsigned char>& record);

}  // namespace conduit
