/*
 * Reads and writes whole database files by joining the file helpers to ParsePdb and SerializePdb.
 */
#include "palm/pdb_file.h"

#include "palm/file_io.h"

namespace palm {

PdbDatabase ReadPdbFile(const std::string& path) {
  std::vector<unsigned char> bytes = ReadWholeFile(path);
  try {
    return ParsePdb(bytes);
  } catch (const EPdbCorrupt& e) {
    // ParsePdb sees only bytes, so the path is added here.
    throw EPdbCorrupt(path + ": " + e.what());
  }
}

void WritePdbFile(const std::string& path, const PdbDatabase& database) {
  // Serializing first leaves the old file untouched if the database is refused.
  std::vector<unsigned char> bytes = SerializePdb(database);
  ReplaceFileContent(path, bytes);
}

}  // namespace palm
