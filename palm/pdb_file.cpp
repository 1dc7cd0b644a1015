#include "palm/pdb_file.h"

#include "palm/file_io.h"

namespace palm {

namespace {

// What `parse` makes of the file, its corruption named with the file.
template <typename Parse>
PdbDatabase ParseNamingFile(const std::string& path, Parse&& parse) {
  try {
    return parse();
  } catch (const EPdbCorrupt& e) {
    throw EPdbCorrupt(path + ": " + e.what());
  }
}

}  // namespace

PdbDatabase ReadPdbFile(const std::string& path) {
  std::vector<unsigned char> bytes = ReadWholeFile(path);
  return ParseNamingFile(path, [&] { return ParsePdb(bytes); });
}

PdbDatabase ReadPdbFile(const std::string& path, std::vector<unsigned char>& bytes,
                        std::vector<PdbRecordView>& records) {
  ReadWholeFile(path, bytes);
  return ParseNamingFile(path, [&] { return ParsePdbRecordViews(bytes, records); });
}

void WritePdbFile(const std::string& path, const PdbDatabase& database) {
  // Serializing first leaves the old file untouched if the database is refused.
  std::vector<unsigned char> bytes = SerializePdb(database);
  ReplaceFileContent(path, bytes);
}

void WritePdbFile(const std::string& path, const PdbDatabase& database, std::span<const PdbRecordView> records,
                  std::vector<unsigned char>& room) {
  SerializePdb(database, records, room);
  ReplaceFileContent(path, room);
}

}  // namespace palm
