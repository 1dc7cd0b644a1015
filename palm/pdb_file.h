#pragma once
// A Palm database file on disk. Corruption raises EPdbCorrupt and file
// system failures ESystemError; both messages name the file.
#include <span>
#include <string>
#include <vector>

#include "palm/pdb_format.h"

namespace palm {

PdbDatabase ReadPdbFile(const std::string& path);
// The same without copying the records: the file's bytes go to `bytes`
// (reusing its room), the records to `records` as views into them (see
// ParsePdbRecordViews).
PdbDatabase ReadPdbFile(const std::string& path, std::vector<unsigned char>& bytes,
                        std::vector<PdbRecordView>& records);
// Replaces the file as a whole (see ReplaceFileContent).
void WritePdbFile(const std::string& path, const PdbDatabase& database);
// The same with `records` in place of the database's own records, the
// file's bytes made in `room`.
void WritePdbFile(const std::string& path, const PdbDatabase& database, std::span<const PdbRecordView> records,
                  std::vector<unsigned char>& room);

}  // namespace palm
