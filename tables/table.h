#pragma once
// A dataset over one DBF file: create, open, walk the live records, read and
// set fields, append, edit in place, close. One class serves both
// deliverables; the flavour decides the few points where they differ:
//
//                          Conduit              Server
//   float fields created   N 15.4               N 18.9
//   language driver        0x26 (866)           the host's ANSI page + locale
//   field names created    up to 11 characters  up to 10
//   N 5..9 with 0 decimals integer              floating point
//   logical "1"            true                 false
//   N x.0 as a logical     0/1, T/F             not a logical field
//   integer text invalid   reads as 0           error
//   text fields            ANSI <-> OEM unless  by the file's language driver
//                          labelled ANSI
//
// Both read a number field filled with "*" as empty, as GDAL writes a null.
// A file refused at Open is named in the error, after the standard text:
// "Invalid file format (CONSTANT.DBF: memo fields are not supported ...)".
//
// Reads fill a window of the file, a large block at a time. A posted record
// is in the file when Post returns: it goes over the end byte, with a new
// end byte after it, in one write, so that a crash loses nothing posted.
// A caller that posts many records in one go may open a batch instead: its
// records collect in memory and reach the file together, and one small
// write at the header then counts them, so that the office (or a program
// after a crash) finds every whole record counted while the table is still
// open. Single posts count theirs at Close. A write that fails cuts the file
// back to its last whole record and makes the header count what is left.
// Opening a file whose last record is torn (an earlier crash) leaves the torn
// bytes out of the table; the next append goes over them. Nothing
// read from the file is trusted: the walk stops at the file's real end
// whatever the record count says, and no allocation depends on a count from
// the file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "tables/dbf_format.h"
#include "tables/field_codec.h"
#include "tables/schema.h"

namespace tables {

// Any failure of a table operation; the text is what the user is shown.
class ETableError : public Exception {
public:
  using Exception::Exception;
};

// A stored value that cannot be read as its kind ("'x' is not a valid date").
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

struct TableField {
  std::string name;
  FieldKind kind;  // how this flavour reads the stored field
  char type;       // descriptor letter
  int width;
  int decimals;
  int offset;  // inside the record; the deletion flag is byte 0
  bool readOnly = false;
};

class Table {
public:
  explicit Table(Flavour flavour, std::string fileName = {});
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // Closes an open table; call Close yourself to learn of a failure.
  virtual ~Table();

  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  const std::string& FileName() const { return fileName_; }

  // The field list CreateTable writes.
  void SetFieldDefs(std::span<const FieldDef> fields);
  // The language-driver byte CreateTable writes instead of the flavour's.
  void SetCreatedLanguageDriver(std::uint8_t id) { createdLanguageDriver_ = id; }
  void AddFieldDef(std::string name, FieldKind kind, int size = 0);

  // Writes a new, empty file; fails when the file exists. Leaves the table closed.
  void CreateTable();
  // Opens the file, checks its header and goes to the first live record.
  void Open();
  void Close();
  bool Active() const { return state_ != State::Inactive; }

  void First();
  void Next();
  bool Eof() const { return eof_; }

  void Append();
  void Edit();
  void Post();
  void Cancel();

  // From BeginBatch on, appended records wait in memory and reach the file
  // together: at CommitBatch, whenever a block's worth has collected, before
  // a read that needs the file, and at Close. CommitBatch writes them and
  // ends the batch. Both do nothing when there is nothing to do.
  void BeginBatch();
  void CommitBatch();
  bool InBatch() const { return batch_; }

  // Record slots in the header, deleted ones included.
  std::uint32_t RecordCount() const { return header_.recordCount; }
  std::uint8_t LanguageDriver() const { return header_.languageDriver; }
  // Bytes after the last whole record that Open found and left out (a torn
  // record); 0 for a sound file. The caller tells the user.
  std::uint64_t TornTailBytes() const { return tornTail_; }
  // On a closed table: no records left, only the header and the end byte.
  void EmptyTable();

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const TableField& Field(int index) const { return fields_.at(static_cast<size_t>(index)); }
  // Case-insensitive; -1 when there is no such field.
  int FieldIndex(std::string_view name) const;
  // Same, failing with "Field 'NAME' not found".
  int FieldByName(std::string_view name) const;
  void SetReadOnly(int index, bool readOnly);

  // Reads of the current record. A blank field is null: it reads as empty
  // text, 0, false, or the date 30.12.1899 (day number 0).
  bool IsNull(int index) const;
  std::string AsString(int index) const;  // text in the ANSI code page
  // The same into `out`, reusing its room: for loops over many records.
  void AsString(int index, std::string& out) const;
  std::int64_t AsInteger(int index) const;
  double AsFloat(int index) const;
  bool AsBoolean(int index) const;
  Date AsDate(int index) const;

  // Sets of the record being appended or edited.
  void SetString(int index, std::string_view ansiText);
  void SetInteger(int index, std::int64_t value);
  void SetFloat(int index, double value);
  // A decimal number as text, rounded to the field's decimals from its digits.
  void SetNumberText(int index, std::string_view decimalText);
  void SetBoolean(int index, bool value);
  void SetDate(int index, const Date& date);
  void Clear(int index);

  // The table's text conversion: ANSI to the file's code page (toFile) or back.
  std::string Translate(std::string_view text, bool toFile) const;
  // True when the table converts text itself (the file's page is not ANSI).
  bool ConvertsText() const { return toFile_ != nullptr; }

private:
  struct OwnedFieldDef {
    std::string name;
    FieldKind kind;
    int size;
  };

  FieldKind KindOf(const DbfDescriptor& field) const;
  void ChooseTextMaps();
  // Converts `to`, a copy of `from`, through `map`, which may be none.
  void Convert(const platform::ByteMap* map, std::string_view from, char* to) const;
  std::string_view Stored(int index) const {
    const TableField& field = Field(index);
    return current_ ? std::string_view(current_ + field.offset, static_cast<size_t>(field.width)) : std::string_view();
  }
  // The stored number without blanks; empty for a blank or "*"-filled field.
  std::string_view NumberStored(int index) const {
    std::string_view text = TrimBlanks(Stored(index));
    // Only a text that starts with "*" can be a star fill.
    return !text.empty() && text[0] == '*' && IsStarFill(text) ? std::string_view() : text;
  }
  // The file's base name and what is wrong, after the standard text.
  [[noreturn]] void Refuse(const std::string& text, const std::string& detail) const;
  char* Writable(const TableField& field);
  [[noreturn]] void FailNotWritable(const TableField& field) const;
  [[noreturn]] void FailNotStorable(const TableField& field, const std::string& value) const;
  const char* Fetch(std::uint64_t offset, std::size_t size);
  void ReadFrom(std::uint64_t position);
  void FlushPending();
  // Before pending_ is cleared: a record built or current in it moves to record_.
  void MoveCurrentOutOfPending();
  void DropLastPending();  // the last record in pending_
  // Writes the records and a new end byte over the end byte; on a failure
  // cuts the file back to the records before them.
  void AppendToFile(std::vector<char>& records);
  void WriteHeaderNow();
  void CutBackAfterFailedWrite();
  void ForgetWindowPastEnd();
  void RequireActive() const;
  void FinishUpdate();

  Flavour flavour_;
  std::string fileName_;
  std::vector<OwnedFieldDef> fieldDefs_;
  int createdLanguageDriver_ = -1;  // -1: the flavour's

  platform::File file_;
  DbfHeader header_;
  std::vector<TableField> fields_;
  const platform::ByteMap* toAnsi_ = nullptr;  // nullptr: no conversion
  const platform::ByteMap* toFile_ = nullptr;
  bool mapsKeepAscii_ = false;  // both maps leave bytes below 0x80 as they are

  enum class State { Inactive, Browse, Append, Edit };
  State state_ = State::Inactive;
  bool batch_ = false;
  bool headerBehind_ = false;  // the file's header does not count every record yet
  bool eof_ = true;
  std::uint64_t position_ = 0;  // start of the current record; 0 before the first
  const char* current_ = nullptr;
  std::vector<char> record_;  // the record being appended or edited, unless it is built in pending_
  char* building_ = nullptr;  // where the record being appended or edited is built
  bool buildingInPending_ = false;  // a batch's appended record is built at pending_'s end
  // Bit i: text field i (of the first 64) still holds the blanks Append gave
  // it. Only SetString puts other bytes in a text field.
  std::uint64_t blankFields_ = 0;

  std::vector<char> window_;  // a block of the file, for reading
  std::uint64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
  std::vector<char> pending_;  // the batch's records, not yet in the file
  std::uint32_t pendingRecords_ = 0;
  std::uint64_t tornTail_ = 0;
  std::uint64_t dataEnd_ = 0;  // where the end byte is, and appended records go
  std::uint64_t fileSize_ = 0;
};

// The conduit's table.
class TDBaseTable : public Table {
public:
  explicit TDBaseTable(std::string fileName = {}) : Table(Flavour::Conduit, std::move(fileName)) {}
};

}  // namespace tables
