/*
 * Reads and writes DBF tables one record at a time through a cursor. Open checks the header and
 * descriptors, works out where the records end and calls First; First and Next look for the next
 * live record through Fetch, which keeps a block of the file in window_. The getters decode stored
 * bytes, and the setters encode into a record under construction, which takes the Append or Edit
 * state. Records may wait in pending_, so they are flushed before the file is read or closed. The
 * flavour given at construction decides field kinds, code pages and how unreadable numbers are
 * treated.
 */
#include "tables/table.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/host_locale.h"
#include "platform/path.h"
#include "tables/language_driver.h"

namespace tables {
namespace {

// Reads move through the file in smaller blocks: a block just copied in
// stays in the processor's second-level cache while its records are decoded.
constexpr std::size_t kReadBlockSize = 1 << 18;

// Folds only a to z and ignores the locale, so a name matches the same way on every host; bytes
// from 0x80 up must be equal.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Gives for example "N 12.2", the form shown when a value does not fit its field.
std::string Shape(const TableField& field) {
  return std::string(1, field.type) + " " + std::to_string(field.width) + "." + std::to_string(field.decimals);
}

// Why a version byte other than 0x03 is refused, in the office's terms.
std::string VersionProblem(platform::File& file, const DbfHeader& header) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", header.version);
  // 0x83 has the top bit set and goes on to the descriptors; 0x04 does not and gets the plain
  // advice on the next line.
  const bool memoVersion = (header.version & 0x80) != 0 || header.version == 0x30 || header.version == 0x31;
  if (!memoVersion) return "version byte " + std::string(hex) + "; save it as dBase III or IV";
  // Name the memo fields when the descriptors can be read.
  std::string memos;
  // Open calls this before it has checked the header length, so a length of 32 or less must give
  // an empty buffer here, not a wrapped size.
  std::vector<char> descriptors(header.headerLength > kHeaderSize ? header.headerLength - kHeaderSize : 0);
  if (!descriptors.empty() && file.ReadAt(kHeaderSize, descriptors.data(), descriptors.size()) == descriptors.size()) {
    for (size_t at = 0; at + kDescriptorSize <= descriptors.size() && descriptors[at] != kHeaderTerminator;
         at += kDescriptorSize) {
      DbfDescriptor d = ReadDescriptor(descriptors.data() + at);
      if (d.type == 'M') memos += (memos.empty() ? "" : ", ") + d.name;
    }
  }
  if (memos.empty()) return "version byte " + std::string(hex) + ", a table with a memo file; save it without memo";
  return "memo fields are not supported; declare " + memos + " as C 254";
}

// The shortest digits that read back as the same double, so a message shows 0.1 without noise
// digits.
std::string NumberText(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("(out of range)");
}

}  // namespace

// The maps are chosen here too, from header_ as it stands before any file is read, so that
// Translate can be used on a closed table. Open chooses them again from the file's own byte.
Table::Table(Flavour flavour, std::string fileName) : flavour_(flavour), fileName_(std::move(fileName)) {
  ChooseTextMaps();
}

Table::~Table() {
  if (!Active()) return;
  try {
    Close();
  } catch (const std::exception&) {
    // A destructor cannot report; callers that care close explicitly.
  }
}

// Replaces the definitions that CreateTable writes; Open takes its fields from the file instead.
// The names are copied, so the caller's views need not outlive the call.
void Table::SetFieldDefs(std::span<const FieldDef> fields) {
  fieldDefs_.clear();
  for (const FieldDef& field : fields) AddFieldDef(std::string(field.name), field.kind, field.size);
}

void Table::AddFieldDef(std::string name, FieldKind kind, int size) {
  fieldDefs_.push_back({std::move(name), kind, size});
}

// Builds the whole header in memory and checks every definition before a file is created. The
// table stays closed afterwards, so Open must follow before records can be used.
void Table::CreateTable() {
  if (fileName_.empty()) throw ETableError("Table name is blank");
  if (Active()) throw ETableError("Cannot perform this operation on an open dataset");
  // A DBF descriptor has 11 bytes for the name. The Server's limit of 10 leaves room for a closing
  // zero, the Conduit's does not.
  const size_t maxName = flavour_ == Flavour::Conduit ? 11 : 10;

  std::string bytes(kHeaderSize + kDescriptorSize * fieldDefs_.size() + 2, '\0');
  DbfHeader header;
  StampToday(header);
  header.languageDriver = flavour_ == Flavour::Conduit
                              ? kLanguageDriverOem866
                              : LanguageDriverFor(platform::AnsiCodePage(), platform::HostLanguage());
  // A negative value keeps the flavour's choice above; 0 and up replace it, so 0 can be asked for
  // explicitly.
  if (createdLanguageDriver_ >= 0) header.languageDriver = static_cast<std::uint8_t>(createdLanguageDriver_);
  // Counts the terminator but not the end byte. Three fields give 32 + 3 * 32 + 1 = 129, which is
  // also the offset of the first record.
  header.headerLength = static_cast<std::uint16_t>(kHeaderSize + kDescriptorSize * fieldDefs_.size() + 1);
  // Starts at 1 for the flag byte in front of the fields: widths 8, 10 and 4 make a record of 23
  // bytes.
  unsigned recordLength = 1;
  char* descriptor = bytes.data() + kHeaderSize;
  for (const OwnedFieldDef& def : fieldDefs_) {
    if (def.name.size() > maxName) throw ETableError("Field name too big in field " + Quoted(def.name));
    StoredWidth stored = WidthOf(FieldDef{def.name, def.kind, def.size}, flavour_);
    // The descriptor keeps the width in one byte, so the range is tested before the cast, which
    // would turn 256 into 0.
    if (stored.width < 1 || stored.width > 255)
      throw ETableError("Field size must be 1 to 255 in field " + Quoted(def.name));
    WriteDescriptor({def.name, stored.type, static_cast<std::uint8_t>(stored.width),
                     static_cast<std::uint8_t>(stored.decimals)},
                    descriptor);
    descriptor += kDescriptorSize;
    recordLength += static_cast<unsigned>(stored.width);
  }
  // Both lengths have 16 bits in the header. 2045 fields give 32 + 65440 + 1 = 65473, which fits.
  // Larger counts may already have been cut by the cast above, but this throws before that header
  // is used.
  if (recordLength > 0xFFFF || fieldDefs_.size() > 2045) throw ETableError("Too many fields for one table");
  header.recordLength = static_cast<std::uint16_t>(recordLength);
  WriteHeader(header, bytes.data());
  // The loop has left the pointer just past the last descriptor. Terminator and end byte go there,
  // which makes the file a complete table with no records.
  descriptor[0] = kHeaderTerminator;
  descriptor[1] = kEndOfFile;

  // Created outside the try block, so the handler that removes the file runs only when this call
  // has opened it.
  platform::File file(fileName_, platform::File::Mode::CreateNew);
  try {
    file.WriteAt(0, bytes.data(), bytes.size());
    file.Close();
  } catch (...) {
    // A file without its whole header would never open: a table that could
    // not be created leaves none.
    file = platform::File();
    // The assignment above lets go of the handle first, as Windows may refuse to remove a file
    // that is still open.
    platform::RemoveFile(fileName_);
    throw;
  }
}

// Type letter, width and decimals decide the kind. N 4.0 is Integer in both flavours, N 6.0 is
// Integer in the Conduit but Float in the Server, and N 10.0 and N 6.2 are Float in both. Other
// letters end in Refuse, which throws, so nothing follows the switch.
FieldKind Table::KindOf(const DbfDescriptor& field) const {
  switch (field.type) {
    case 'C': return FieldKind::Text;
    case 'N':
      if (field.decimals == 0 && field.width <= 4) return FieldKind::Integer;
      if (field.decimals == 0 && field.width <= 9)
        return flavour_ == Flavour::Conduit ? FieldKind::Integer : FieldKind::Float;
      return FieldKind::Float;
    case 'F': return FieldKind::Float;
    case 'D': return flavour_ == Flavour::Conduit ? FieldKind::DateTime : FieldKind::Date;
    case 'L': return FieldKind::Logical;
    default:
      Refuse("Field type not supported in field " + Quoted(field.name),
             std::string("type letter '").append(1, field.type).append("'").append(
                 field.type == 'M' ? ", a memo; declare " + field.name + " as C 254" : ""));
  }
}

// Null maps mean that text passes unchanged. On a host with ANSI page 1251 and OEM page 866, a
// file with byte 0xC9 gets no maps; one with byte 0 goes through 866 in the Conduit and passes
// unchanged in the Server. This must run again whenever header_ is replaced.
void Table::ChooseTextMaps() {
  toAnsi_ = toFile_ = nullptr;
  mapsKeepAscii_ = false;
  int codePage = CodePageOfLanguageDriver(header_.languageDriver);
  // The conduit reads office text as OEM, except where the file says it
  // holds the host's ANSI text: converting that would garble every letter.
  if (flavour_ == Flavour::Conduit && codePage != platform::AnsiCodePage()) codePage = platform::OemCodePage();
  if (codePage == 0 || codePage == platform::AnsiCodePage()) return;
  toAnsi_ = platform::CodePageToAnsiMap(codePage);
  toFile_ = platform::AnsiToCodePageMap(codePage);
  // Allows Convert to skip plain ASCII text. It holds for both directions at once, so a single
  // ASCII byte changed by either map turns it off.
  mapsKeepAscii_ = toAnsi_ && toFile_;
  for (unsigned c = 0; c < 0x80 && mapsKeepAscii_; ++c)
    if ((*toAnsi_)(static_cast<unsigned char>(c)) != c || (*toFile_)(static_cast<unsigned char>(c)) != c)
      mapsKeepAscii_ = false;
}

namespace {
// True when no byte has its top bit set, eight bytes a step.
bool IsAscii(const char* text, std::size_t size) {
  // Copied with memcpy because the text may start at any address, where reading it through a
  // 64-bit pointer would be undefined.
  auto word = [text](std::size_t at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text + at, 8);
    return bytes;
  };
  std::uint64_t seen = 0;
  if (size >= 8) {
    // Stops short of the final word, which is read separately as the last eight bytes and may
    // overlap: 20 bytes are read at 0, 8 and 12. Nothing past the text is touched.
    for (std::size_t at = 0; at + 8 < size; at += 8) seen |= word(at);
    seen |= word(size - 8);
  } else {
    for (std::size_t at = 0; at < size; ++at) seen |= static_cast<unsigned char>(text[at]);
  }
  return (seen & 0x8080808080808080u) == 0;
}
}  // namespace

// The map works in place, so `to` must already hold a copy of `from`.
void Table::Convert(const platform::ByteMap* map, std::string_view from, char* to) const {
  // Most text is plain ASCII, which the maps may leave as it is. The test
  // reads the source: the copy has just been written in small pieces, which
  // the processor would first have to put back together.
  if (map && !(mapsKeepAscii_ && IsAscii(from.data(), from.size()))) map->Apply(to, from.size());
}

// Everything is read and checked in locals, and the members change only after the last check, so a
// refused file leaves the table closed with its former fields. Calling this on an open table does
// nothing and does not move the cursor.
void Table::Open() {
  if (fileName_.empty()) throw ETableError("Table name is blank");
  if (Active()) return;
  platform::File file(fileName_, platform::File::Mode::OpenExisting);

  char head[kHeaderSize];
  const size_t headRead = file.ReadAt(0, head, kHeaderSize);
  if (headRead < static_cast<size_t>(kHeaderSize))
    Refuse("DBF file header is incorrect", std::to_string(headRead) + " bytes, a header has 32");
  DbfHeader header = ReadHeader(head);
  if (header.version != kVersionNoMemo) Refuse("Invalid file format", VersionProblem(file, header));
  // Must come before the subtraction below, which sizes the descriptor buffer.
  if (header.headerLength <= kHeaderSize)
    Refuse("File corrupted", std::string("header length ").append(std::to_string(header.headerLength)));

  std::vector<char> descriptors(header.headerLength - kHeaderSize);
  if (file.ReadAt(kHeaderSize, descriptors.data(), descriptors.size()) < descriptors.size())
    Refuse("File corrupted", "the file ends inside its header of " + std::to_string(header.headerLength) + " bytes");

  std::vector<TableField> fields;
  // Offsets count from the flag byte at 0. Widths 8 and 10 put the fields at 1 and 9 and leave 19
  // here, which the header's record length must equal.
  unsigned offset = 1;
  for (size_t at = 0; at + kDescriptorSize <= descriptors.size() && descriptors[at] != kHeaderTerminator;
       at += kDescriptorSize) {
    DbfDescriptor d = ReadDescriptor(descriptors.data() + at);
    fields.push_back({d.name, KindOf(d), d.type, d.width, d.decimals, static_cast<int>(offset)});
    offset += d.width;
  }
  if (header.recordLength != offset)
    Refuse("File corrupted", "record length " + std::to_string(header.recordLength) + ", the fields take " +
                                 std::to_string(offset));

  // Appends go over the end byte; a file that lacks it is appended to at its
  // end. Bytes after the last whole record that are not the end byte are a
  // torn record: appends go over them too, and reads never see them.
  std::uint64_t size = file.Size();
  std::uint64_t dataEnd = size;
  std::uint64_t torn = 0;
  // With a record length of 1 the remainder used below would be 0 for any size, so the last byte
  // itself is examined.
  if (size > header.headerLength && header.recordLength <= 1) {
    // Records of the flag alone cannot be torn.
    char last = 0;
    file.ReadAt(size - 1, &last, 1);
    if (last == kEndOfFile) dataEnd = size - 1;
  } else if (size > header.headerLength) {
    // With a 129-byte header and 23-byte records, a size of 176 leaves a rest of 1: an end byte
    // there gives a data end of 175 and nothing torn. A size of 185 leaves 10, so the data end is
    // again 175, with 10 torn bytes unless they begin with the end byte.
    const std::uint64_t rest = (size - header.headerLength) % header.recordLength;
    if (rest != 0) {
      char first = 0;
      file.ReadAt(size - rest, &first, 1);
      dataEnd = size - rest;
      if (first != kEndOfFile) torn = rest;
    }
  }

  file_ = std::move(file);
  header_ = header;
  fields_ = std::move(fields);
  dataEnd_ = dataEnd;
  fileSize_ = size;
  tornTail_ = torn;
  // Bytes buffered from an earlier file must not answer a read of this one; a size of 0 forces the
  // next Fetch to load.
  windowSize_ = 0;
  pending_.clear();
  pendingRecords_ = 0;
  buildingInPending_ = false;
  batch_ = false;
  headerBehind_ = false;
  ChooseTextMaps();
  // Has to precede First, which refuses a closed table.
  state_ = State::Browse;
  First();
}

// The state changes before the writes, so the table counts as closed even when one of them throws.
// The caller still gets that exception, and the records that were waiting are dropped. A second
// call does nothing.
void Table::Close() {
  if (!Active()) return;
  state_ = State::Inactive;
  batch_ = false;
  current_ = nullptr;
  eof_ = true;
  try {
    FlushPending();
    if (headerBehind_) WriteHeaderNow();
  } catch (...) {
    // Whatever fails, the file is closed: a retry must not find it held.
    pending_.clear();
    pendingRecords_ = 0;
    buildingInPending_ = false;
    file_ = platform::File();
    throw;
  }
  file_.Close();
}

// Opens the table itself, so the file must pass all of Open's checks before anything is cut. The
// zero record count reaches the file through Close, because headerBehind_ is set.
void Table::EmptyTable() {
  if (Active()) throw ETableError("Cannot perform this operation on an open dataset");
  Open();
  file_.Truncate(header_.headerLength);
  file_.WriteAt(header_.headerLength, &kEndOfFile, 1);
  dataEnd_ = header_.headerLength;
  fileSize_ = dataEnd_ + 1;
  // Open has already moved to the first record, so the window may hold records that were just cut
  // off.
  windowSize_ = 0;
  header_.recordCount = 0;
  tornTail_ = 0;
  headerBehind_ = true;
  Close();
}

// Always throws, and KindOf relies on that. A message reads like "File corrupted (SALE.DBF: record
// length 20, the fields take 19)".
void Table::Refuse(const std::string& text, const std::string& detail) const {
  throw ETableError(text + " (" + platform::FileNameOf(fileName_) + (detail.empty() ? "" : ": " + detail) + ")");
}

void Table::RequireActive() const {
  if (!Active()) throw ETableError("Cannot perform this operation on a closed dataset");
}

// Gives a pointer into window_, or null when fewer than `size` bytes are left. The pointer, and
// current_ which is set from it, holds only until a later call loads another block.
const char* Table::Fetch(std::uint64_t offset, std::size_t size) {
  if (offset >= windowStart_ && offset + size <= windowStart_ + windowSize_)
    return window_.data() + (offset - windowStart_);
  // Records still held in memory go out first, or the read below would miss them.
  FlushPending();
  // A block, or the rest of the file when that is smaller: small tables
  // never cost a large buffer.
  std::uint64_t rest = fileSize_ > offset ? fileSize_ - offset : 0;
  std::size_t want = rest < kReadBlockSize ? static_cast<std::size_t>(rest) : kReadBlockSize;
  // Near the end of the file this asks for more than is left; the read comes back short and the
  // return line turns that into null.
  if (want < size) want = size;
  // The buffer grows but is not shrunk here, so windowSize_ and not the vector's size tells how
  // many bytes are valid.
  if (window_.size() < want) window_.resize(want);
  windowStart_ = offset;
  windowSize_ = file_.ReadAt(offset, window_.data(), want);
  return windowSize_ >= size ? window_.data() : nullptr;
}

// The position must be the start of a record. Records whose flag is not the live one are stepped
// over: with 23-byte records, a deleted one at 129 moves the search to 152. A torn tail is shorter
// than a record, so Fetch gives null there and the cursor is at the end.
void Table::ReadFrom(std::uint64_t position) {
  const std::size_t length = header_.recordLength;
  for (;;) {
    const char* record = Fetch(position, length);
    // The end: the end byte, or too few bytes left for a whole record.
    if (!record || record[0] == kEndOfFile) {
      eof_ = true;
      current_ = nullptr;
      return;
    }
    if (record[0] == kLiveFlag) {
      position_ = position;
      current_ = record;
      eof_ = false;
      return;
    }
    position += length;
  }
}

void Table::First() {
  RequireActive();
  FinishUpdate();
  ReadFrom(header_.headerLength);
}

// At the end this stays put; only First starts over.
void Table::Next() {
  RequireActive();
  FinishUpdate();
  if (eof_) return;
  ReadFrom(position_ + header_.recordLength);
}

// When two fields share a name the first in file order is found.
int Table::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (SameName(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

// An index stays good until Open rebuilds fields_, so a loop over records can look its names up
// once beforehand.
int Table::FieldByName(std::string_view name) const {
  int index = FieldIndex(name);
  if (index < 0) throw ETableError("Field '" + std::string(name) + "' not found");
  return index;
}

// A bad index throws std::out_of_range, a negative one too, since the cast makes it huge. The
// setting lasts until Open builds the fields anew.
void Table::SetReadOnly(int index, bool readOnly) { fields_.at(static_cast<size_t>(index)).readOnly = readOnly; }

// Stars mean null in number fields only; in a text field "***" is data.
bool Table::IsNull(int index) const {
  std::string_view stored = Stored(index);
  if (IsBlank(stored)) return true;
  const char type = Field(index).type;
  return (type == 'N' || type == 'F') && IsStarFill(stored);
}

std::string Table::AsString(int index) const {
  std::string text;
  AsString(index, text);
  return text;
}

// Writes into the caller's string, so a loop that passes the same one can reuse its memory.
void Table::AsString(int index, std::string& out) const {
  std::string_view stored = Stored(index);
  const TableField& field = Field(index);
  // Other kinds come back as stored, without code-page conversion: a date is its eight digits, a
  // logical its letter.
  if (field.kind != FieldKind::Text) {
    out.assign(field.type == 'N' || field.type == 'F' ? NumberStored(index) : TrimBlanks(stored));
    return;
  }
  // Only trailing blanks are padding; leading ones belong to the text and are kept.
  const std::string_view text = TrimRightBlanks(stored);
  out.assign(text);
  Convert(toAnsi_, text, out.data());
}

double Table::AsFloat(int index) const {
  const TableField& field = Field(index);
  std::string_view text = NumberStored(index);
  // Tested before the kind, so empty text gives 0 even in a field that is not a number field.
  if (text.empty()) return 0;
  if (field.kind != FieldKind::Integer && field.kind != FieldKind::Float)
    throw EConvertError("Field " + Quoted(field.name) + " is not a number field");
  double value = 0;
  if (ParseFloat(text, value)) return value;
  // Unreadable text in an Integer field counts as 0 in the Conduit. In a Float field it throws in
  // both flavours.
  if (field.kind == FieldKind::Integer && flavour_ == Flavour::Conduit) return 0;
  throw EConvertError("Field " + Quoted(field.name) + " holds \"" + std::string(text) + "\", which is not a number");
}

std::int64_t Table::AsInteger(int index) const {
  const TableField& field = Field(index);
  if (field.kind == FieldKind::Integer) {
    std::string_view text = NumberStored(index);
    std::int64_t value = 0;
    if (text.empty() || ParseInteger(text, value)) return value;
    if (flavour_ == Flavour::Conduit) return 0;
    throw EConvertError("Field " + Quoted(field.name) + " holds \"" + std::string(text) + "\", which is not a number");
  }
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. In the Server a whole-number field
  // such as N 6.0 comes this way too, being of kind Float.
  return static_cast<std::int64_t>(std::llround(AsFloat(index)));
}

bool Table::AsBoolean(int index) const {
  const TableField& field = Field(index);
  if (field.kind != FieldKind::Logical) {
    // Tools without a logical type (GDAL) write one as a whole number: 0/1, or T/F.
    if (flavour_ == Flavour::Conduit && field.type == 'N' && field.decimals == 0) {
      std::string_view text = NumberStored(index);
      if (text.empty() || text == "0" || text == "F" || text == "f") return false;
      if (text == "1" || text == "T" || text == "t") return true;
      throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
    }
    throw EConvertError("Field " + Quoted(field.name) + " is not a logical field");
  }
  std::string_view stored = Stored(index);
  if (stored.empty()) return false;
  char c = stored[0];
  // Anything else, a blank or "?" included, reads as false and raises no error.
  return c == 'T' || c == 't' || (c == '1' && flavour_ == Flavour::Conduit);
}

Date Table::AsDate(int index) const {
  const TableField& field = Field(index);
  if (field.kind != FieldKind::Date && field.kind != FieldKind::DateTime)
    throw EConvertError("Field " + Quoted(field.name) + " is not a date field");
  std::string_view stored = Stored(index);
  // 30 December 1899 is day zero of OLE Automation dates. Callers that must tell a blank from that
  // date need IsNull.
  if (IsBlank(stored)) return Date{1899, 12, 30};
  Date date{};
  if (!ParseStoredDate(stored, date)) throw EConvertError("'" + std::string(stored) + "' is not a valid date");
  return date;
}

// Every setter passes through here before it writes, so the state and read-only rules are kept in
// one place. The result points at the field's first byte in the record being built.
char* Table::Writable(const TableField& field) {
  if ((state_ != State::Append && state_ != State::Edit) || field.readOnly) FailNotWritable(field);
  return building_ + field.offset;
}

// The state is tested again to choose the message; a wrong state is reported ahead of a read-only
// field.
void Table::FailNotWritable(const TableField& field) const {
  if (state_ != State::Append && state_ != State::Edit) throw ETableError("DataSet not in update state");
  throw ETableError("Field " + Quoted(field.name) + " is read only");
}

void Table::FailNotStorable(const TableField& field, const std::string& value) const {
  throw ETableError("Value " + value + " does not fit field " + Quoted(field.name) + " (" + Shape(field) + ")");
}

void Table::SetString(int index, std::string_view ansiText) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  if (field.kind != FieldKind::Text) throw ETableError("Field " + Quoted(field.name) + " is not a text field");
  // A set bit marks a field that still holds blanks, so padding can be skipped. Fields from index
  // 64 up have no bit, get 0 and always take the padding path.
  const std::uint64_t bit = index < 64 ? std::uint64_t{1} << index : 0;
  if (blankFields_ & bit)
    EncodeTextOverBlanks(ansiText, out, field.width);
  else
    EncodeText(ansiText, out, field.width);
  // A second text must pad again: "XY" written over "ABCDE" without padding would leave "XYCDE".
  blankFields_ &= ~bit;
  // Only the text needs converting: the blank pads are the same in every page.
  size_t size = ansiText.size() < static_cast<size_t>(field.width) ? ansiText.size() : static_cast<size_t>(field.width);
  Convert(toFile_, ansiText.substr(0, size), out);
}

void Table::SetInteger(int index, std::int64_t value) {
  const TableField& field = Field(index);
  // A field with decimals needs the point and its digits: 5 in an N 8.2 field is stored as 5.00.
  if (field.decimals != 0) return SetFloat(index, static_cast<double>(value));
  char* out = Writable(field);
  if (field.type != 'N' && field.type != 'F')
    throw ETableError("Field " + Quoted(field.name) + " is not a number field");
  if (!EncodeInteger(value, out, field.width)) FailNotStorable(field, std::to_string(value));
}

void Table::SetFloat(int index, double value) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  if (field.type != 'N' && field.type != 'F')
    throw ETableError("Field " + Quoted(field.name) + " is not a number field");
  // A value that does not fit leaves the field's former bytes in place, because the encoder writes
  // nothing when it returns false.
  if (!EncodeFloat(value, out, field.width, field.decimals)) FailNotStorable(field, NumberText(value));
}

// Avoids the detour through a double, so rounding sees the digits as given: "0.125" with two
// decimals becomes 0.12.
void Table::SetNumberText(int index, std::string_view decimalText) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  if (field.type != 'N' && field.type != 'F')
    throw ETableError("Field " + Quoted(field.name) + " is not a number field");
  if (!EncodeDecimalText(decimalText, out, field.width, field.decimals))
    FailNotStorable(field, std::string(decimalText));
}

void Table::SetBoolean(int index, bool value) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  if (field.type != 'L') throw ETableError("Field " + Quoted(field.name) + " is not a logical field");
  EncodeLogical(value, out);
}

void Table::SetDate(int index, const Date& date) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  if (field.type != 'D') throw ETableError("Field " + Quoted(field.name) + " is not a date field");
  // Checked before encoding, so 30 February throws and leaves the field as it was.
  if (!IsValidDate(date)) throw EConvertError("Invalid date for field " + Quoted(field.name));
  EncodeDate(date, out);
}

// Blanks stand for null in a field of any type, and IsNull reports them so.
void Table::Clear(int index) {
  const TableField& field = Field(index);
  char* out = Writable(field);
  std::memset(out, ' ', static_cast<size_t>(field.width));
}

// Converts text that is not in a record, with the maps now in force; without a map it returns the
// text unchanged.
std::string Table::Translate(std::string_view text, bool toFile) const {
  const platform::ByteMap* map = toFile ? toFile_ : toAnsi_;
  return map ? map->Convert(text) : std::string(text);
}

}  // namespace tables
