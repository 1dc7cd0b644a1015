// The .pdb reader on arbitrary bytes: it either names a failed check or
// gives a database that survives writing and reading back unchanged. The
// reader that leaves the records' bytes in place agrees with it on both.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "palm/pdb_format.h"

namespace {

bool SameRecords(const std::vector<palm::PdbRecord>& records, const std::vector<palm::PdbRecordView>& views) {
  if (records.size() != views.size()) return false;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].attributes != views[i].attributes || records[i].uniqueId != views[i].uniqueId ||
        records[i].data != std::vector<unsigned char>(views[i].data.begin(), views[i].data.end()))
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  std::vector<palm::PdbRecordView> views;
  palm::PdbDatabase db;
  try {
    db = palm::ParsePdb(bytes);
  } catch (const palm::EPdbCorrupt& e) {
    const std::string message = e.what();
    try {
      palm::ParsePdbRecordViews(bytes, views);
    } catch (const palm::EPdbCorrupt& same) {
      if (message != same.what()) std::abort();
      return 0;
    }
    std::abort();
  }
  // Anything the reader accepts, the writer must be able to store.
  const std::vector<unsigned char> written = palm::SerializePdb(db);
  if (palm::ParsePdb(written) != db) std::abort();

  palm::PdbDatabase header = palm::ParsePdbRecordViews(bytes, views);
  if (!header.records.empty() || !SameRecords(db.records, views)) std::abort();
  if (palm::SerializePdb(header, views) != written) std::abort();
  header.records = db.records;
  if (header != db) std::abort();
  return 0;
}
