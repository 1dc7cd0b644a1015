// Handheld records as the handheld might send them: the first byte picks the
// database, the rest is the record. Each is read into a row of a real table
// file and written back, which must always succeed for a row read from a
// record, in no more than the record buffer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "conduit/record_layout.h"
#include "fuzz/common/scratch_folder.h"

namespace {

class Tables {
public:
  Tables() {
    folder_ = fuzz_support::ScratchFolder("fuzz_handheld_records");
    for (const conduit::HandheldDatabase& database : conduit::HandheldDatabases()) {
      const tables::TableSchema& schema = tables::Schema(database.table);
      auto table = std::make_unique<tables::TDBaseTable>(folder_ + std::string(schema.fileName));
      table->SetFieldDefs(schema.fields);
      table->CreateTable();
      tables_[database.table] = std::move(table);
    }
  }
  ~Tables() {
    for (auto& [id, table] : tables_) {
      table->Close();
      std::remove(table->FileName().c_str());
    }
  }

  // Empty and open, so that the file stays one record long.
  tables::TDBaseTable& Fresh(tables::TableId id) {
    tables::TDBaseTable& table = *tables_.at(id);
    table.Close();
    table.EmptyTable();
    table.Open();
    return table;
  }

private:
  std::string folder_;
  std::map<tables::TableId, std::unique_ptr<tables::TDBaseTable>> tables_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Tables files;
  if (size == 0) return 0;
  auto databases = conduit::HandheldDatabases();
  const conduit::HandheldDatabase& database = databases[data[0] % databases.size()];

  // The record in an allocation of its own size, so that a read past it is caught.
  std::size_t length = size - 1;
  std::unique_ptr<unsigned char[]> record(new unsigned char[length ? length : 1]);
  std::copy(data + 1, data + size, record.get());

  tables::TDBaseTable& table = files.Fresh(database.table);
  table.Append();
  conduit::DecodeRecord(database.table, record.get(), length, conduit::UploadFormat{}, table);
  table.Post();
  table.First();
  if (conduit::EncodeRecord(database.table, table).size() > conduit::kRecordBufferSize) std::abort();
  return 0;
}
