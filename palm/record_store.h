#pragma once
// The records of a database open in the Sync Manager stand-in, their bytes
// kept in few blocks: the file's bytes as read, and those of each record
// written since in chunks. Opening, reading and writing back a database of
// many records then costs no allocation per record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "palm/pdb_format.h"
#include "platform/byte_chunks.h"

namespace palm {

class RecordStore {
public:
  // The records of a file: its bytes, and the views into them that
  // ParsePdbRecordViews gave.
  void Adopt(std::vector<unsigned char> bytes, std::vector<PdbRecordView> views);
  // No records left; gives back the block that held the file's bytes, for
  // the next file read to reuse.
  std::vector<unsigned char> Clear();

  std::size_t Count() const { return records_.size(); }
  PdbRecordView& At(std::size_t index) { return records_[index]; }
  const PdbRecordView& At(std::size_t index) const { return records_[index]; }
  std::size_t IndexOf(const PdbRecordView& record) const {
    return static_cast<std::size_t>(&record - records_.data());
  }
  // The record with this unique ID; nullptr when there is none.
  PdbRecordView* Find(std::uint32_t uniqueId);

  // A new last record, without bytes yet.
  PdbRecordView& Add(std::uint32_t uniqueId);
  // Its bytes from now on, copied.
  void SetData(PdbRecordView& record, std::span<const unsigned char> data) { record.data = written_.Store(data); }

  // For writing the database back.
  std::span<const PdbRecordView> Views() const { return records_; }

private:
  std::vector<unsigned char> file_;
  platform::ByteChunks written_;
  std::vector<PdbRecordView> records_;
};

}  // namespace palm
