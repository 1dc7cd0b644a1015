// Handheld record <-> table row, by the layouts of handheld_layouts.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "conduit/handheld_layouts.h"
#include "conduit/palm_dates.h"
#include "conduit/range_error.h"
#include "conduit/record_layout.h"
#include "tables/field_codec.h"

namespace conduit {
namespace {

// Reads a big-endian number of `width` bytes at `offset`; bytes that the
// record does not have read as 0.
std::uint32_t ReadNumber(const unsigned char* data, std::size_t size, int offset, int width) {
  std::uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    std::size_t at = static_cast<std::size_t>(offset + i);
    // Each step shifts what is there up by one byte and adds the next below it, so the bytes 01 02
    // give 0x0102 = 258. A missing byte still shifts: a two-byte field of which only the byte 01
    // arrived reads as 0x0100 = 256, not 1.
    value = value << 8 | (at < size ? data[at] : 0u);
  }
  return value;
}

// Stores the low `width` bytes of `value` big-endian, filling from the last byte back to the
// first; higher bits are dropped silently, so a caller checks the range first. The bytes must
// already exist in `record`, since nothing here grows it or checks the offset.
void WriteNumber(std::vector<unsigned char>& record, int offset, int width, std::uint32_t value) {
  for (int i = width - 1; i >= 0; --i, value >>= 8) record[static_cast<std::size_t>(offset + i)] = value & 0xFF;
}

// Two's complement, as the handheld stores it.
std::int32_t Signed(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Stored units per 1.0 in the table. The decimal shifts 4 and 2 in EncodedScaled are the powers of
// ten of these factors and must change together with them.
double ScaleOf(RecordKind kind) { return kind == RecordKind::Price ? 10000.0 : 100.0; }

void DecodeFixed(const RecordField& field, int index, std::uint32_t raw, const UploadFormat& format,
                 tables::Table& row) {
  // Comes before the lookup, so an unused word needs no field in the table.
  if (field.kind == RecordKind::Unused) return;
  if (index < 0) index = row.FieldByName(field.tableField);  // fails, naming the field
  switch (field.kind) {
    case RecordKind::Id: row.SetInteger(index, raw); break;
    case RecordKind::Amount:
    // The sign has to be restored before the division: a raw 0xFFFFFFFF in an amount is -1 and
    // gives -0.01, where the unsigned value would give 42949672.95.
    case RecordKind::Price: row.SetFloat(index, Signed(raw) / ScaleOf(field.kind)); break;
    case RecordKind::Date: row.SetDate(index, DateOfDayNumber(PalmDTToDateTime(raw))); break;
    case RecordKind::Timestamp: row.SetString(index, DateTimeText(PalmDTToDateTime(raw), format)); break;
    case RecordKind::Flag: row.SetBoolean(index, raw != 0); break;
    // Neither kind gets here: Unused has returned above, and DecodeRecord handles Text itself.
    case RecordKind::Unused:
    case RecordKind::Text: break;
  }
}

std::string Describe(double value) {
  char text[40];
  // Fifteen significant digits show 0.1 as 0.1 and not with its binary tail, and the longest such
  // text, sign and exponent included, fits the buffer.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Builds texts such as "... CLIENT_ID = 70000 is outside 0..65535". It never returns, so callers
// go on as if the value were in range.
[[noreturn]] void FailField(const RecordLayout& layout, const RecordField& field, const std::string& value,
                            const char* range) {
  throw ERecordError("Cannot write a " + std::string(layout.database.name) + " record: " +
                     std::string(field.tableField) + " = " + value + " is outside " + range);
}

// Halves go to the even neighbour, whatever the floating-point environment says.
double RoundHalfEven(double value) {
  // floor keeps `rest` in 0..1 for negative values too: -2.5 gives -3 and 0.5, and as -3 is odd
  // the result is -2; 2.5 gives 2. A NaN fails each comparison and comes out as NaN, which the
  // range check in EncodedScaled then refuses.
  double below = std::floor(value);
  double rest = value - below;
  if (rest > 0.5) return below + 1;
  if (rest < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::uint32_t EncodedId(const RecordLayout& layout, const RecordField& field, const tables::Table& row, int index) {
  std::int64_t value = row.AsInteger(index);
  // Tested at 64 bits, before the value is narrowed: 65536 would otherwise land in the two-byte
  // field as 0.
  if (value < 0 || value > 0xFFFF) FailField(layout, field, std::to_string(value), "0..65535");
  return static_cast<std::uint32_t>(value);
}

// The stored decimal text times 10^shift, rounded half to even from its own
// digits: through a double, 1.015 x 100 would be 101.49999999999999 and go
// down. False for a text that already has an exponent (the double route
// takes it) or whose product is far outside 32 bits.
bool ScaledDecimalText(std::string_view text, int shift, double& scaled) {
  // The shift is appended as an exponent of its own, so "1.015" becomes "1.015e2"; a text that
  // already has one would turn into something like "1e2e2".
  if (text.find_first_of("eE") != std::string_view::npos) return false;
  char digits[24];
  const std::string shifted = std::string(text) + "e" + std::to_string(shift);
  if (!tables::EncodeDecimalText(shifted, digits, sizeof digits, 0)) return false;
  // The string copy supplies a terminator, so strtod stops even if the digits fill the whole
  // array.
  scaled = std::strtod(std::string(digits, sizeof digits).c_str(), nullptr);
  return true;
}

// Works from the stored text where it can and falls back on the double only when ScaledDecimalText
// declines. Both routes meet in `scaled`, a whole number of hundredths or ten-thousandths.
std::uint32_t EncodedScaled(const RecordLayout& layout, const RecordField& field, const tables::Table& row,
                            int index) {
  double value = row.AsFloat(index);  // fails on a text that is no number
  double scaled = 0;
  if (!ScaledDecimalText(row.AsString(index), field.kind == RecordKind::Price ? 4 : 2, scaled)) {
    // The product is a double before it is rounded: an x87 would otherwise
    // keep extra bits and turn 0.005 x 100 into a little more than a half.
    volatile double product = value * ScaleOf(field.kind);
    scaled = RoundHalfEven(product);
  }
  // Must precede the cast below, because converting a double outside the 32-bit range is
  // undefined.
  if (!(scaled >= INT32_MIN && scaled <= INT32_MAX))  // NaN fails too
    FailField(layout, field, Describe(value),
              field.kind == RecordKind::Price ? "-214748.3648..214748.3647" : "-21474836.48..21474836.47");
  // Goes through the signed type to get two's complement: -1.50 as an amount is -150, stored as
  // 0xFFFFFF6A.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled));
}

std::uint32_t EncodedFixed(const RecordLayout& layout, const RecordField& field, int index,
                           const tables::Table& row) {
  // Constants are settled before the lookup and the null test, so what the table holds in such a
  // field, or whether it has the field, does not matter.
  if (field.written == Written::Zero) return 0;
  if (field.written == Written::One) return 1;
  if (index < 0) index = row.FieldByName(field.tableField);  // fails, naming the field
  if (row.IsNull(index)) return 0;
  switch (field.kind) {
    case RecordKind::Id: return EncodedId(layout, field, row, index);
    case RecordKind::Amount:
    case RecordKind::Price: return EncodedScaled(layout, field, row, index);
    case RecordKind::Date: return DateTimeToPalmDT(DayNumberOf(row.AsDate(index)));
    case RecordKind::Flag: return row.AsBoolean(index) ? 1 : 0;
    case RecordKind::Timestamp:  // always written as a constant
    case RecordKind::Unused:
    case RecordKind::Text: break;
  }
  return 0;
}

}  // namespace

ResolvedLayout::ResolvedLayout(tables::TableId table, const tables::Table& opened) : layout_(&LayoutOf(table)) {
  positions_.reserve(layout_->fields.size());
  // Exactly one entry is added per layout field, in layout order, because Position() is asked with
  // the layout's own index. A field without a table name gets -1 without a lookup.
  for (const RecordField& field : layout_->fields)
    positions_.push_back(field.tableField.empty() ? -1 : opened.FieldIndex(field.tableField));
}

void DecodeRecord(const ResolvedLayout& resolved, const unsigned char* data, std::size_t size,
                  const UploadFormat& format, tables::Table& row) {
  const RecordLayout& layout = resolved.Layout();
  // Fixed fields are read at their own offsets, but strings have none: each starts where the one
  // before ended. The text fields must therefore stand in the layout in record order.
  std::size_t cursor = static_cast<std::size_t>(layout.fixedSize);
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const RecordField& field = layout.fields[f];
    const int position = resolved.Position(f);
    if (field.kind != RecordKind::Text) {
      DecodeFixed(field, position, ReadNumber(data, size, field.offset, WidthOf(field.kind)), format, row);
      continue;
    }
    std::string_view text = "";  // never a null pointer: the table copies from it
    // Also keeps `size - cursor` from wrapping round to a huge length.
    if (cursor < size) {
      const char* start = reinterpret_cast<const char*>(data) + cursor;
      const void* zero = std::memchr(start, 0, size - cursor);
      std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - start) : size - cursor;
      text = std::string_view(start, length);
      // Steps over the 0 byte. With a fixed part of 2 and 7 bytes 00 05 'A' 'B' 00 'C' 'D', the
      // strings are "AB" and "CD"; the cursor goes 2, 5, 8, and being past the end leaves further
      // strings empty.
      cursor += length + 1;
    }
    row.SetString(position < 0 ? row.FieldByName(field.tableField) : position, text);
  }
}

void DecodeRecord(tables::TableId table, const unsigned char* data, std::size_t size, const UploadFormat& format,
                  tables::Table& row) {
  DecodeRecord(ResolvedLayout(table, row), data, size, format, row);
}

std::vector<unsigned char> EncodeRecord(tables::TableId table, const tables::Table& row) {
  std::vector<unsigned char> record;
  EncodeRecordInto(ResolvedLayout(table, row), row, record);
  return record;
}

void EncodeRecordInto(const ResolvedLayout& resolved, const tables::Table& row, std::vector<unsigned char>& record) {
  const RecordLayout& layout = resolved.Layout();
  // Keeps its room from call to call, so a loop over many rows need not allocate for each string.
  thread_local std::string text;
  // Drops the previous record's bytes and makes the fixed part full size at once, which
  // WriteNumber relies on; strings are then appended behind it.
  record.assign(static_cast<std::size_t>(layout.fixedSize), 0);
  for (std::size_t f = 0; f < layout.fields.size(); ++f) {
    const RecordField& field = layout.fields[f];
    const int position = resolved.Position(f);
    if (field.kind != RecordKind::Text) {
      std::uint32_t value = 0;
      // These two errors do not say which field was at fault, so they are raised again as
      // ERecordError with its name. Errors from FailField already name it and pass through
      // unchanged.
      try {
        value = EncodedFixed(layout, field, position, row);
      } catch (const tables::EConvertError& unreadable) {
        throw ERecordError(std::string(unreadable.what()) + " in field " + std::string(field.tableField));
      } catch (const ERangeError& outside) {
        throw ERecordError(std::string(outside.what()) + " in field " + std::string(field.tableField));
      }
      WriteNumber(record, field.offset, WidthOf(field.kind), value);
      continue;
    }
    row.AsString(position < 0 ? row.FieldByName(field.tableField) : position, text);
    // The handheld ends a string at its first 0 byte.
    std::size_t length = std::min(text.size(), text.find('\0'));
    record.insert(record.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    record.push_back(0);
  }
  // A client group named "AB" takes 2 bytes of id, 3 of string and 1 of padding, 6 in all. The
  // padding counts towards the limit checked next: 1024 bytes pass, 1025 fail.
  record.resize(record.size() + static_cast<std::size_t>(layout.padBytes), 0);
  if (record.size() > kRecordBufferSize)
    throw ERecordError("Cannot write a " + std::string(layout.database.name) + " record of " +
                       std::to_string(record.size()) + " bytes: the record buffer holds " +
                       std::to_string(kRecordBufferSize));
}

}  // namespace conduit
