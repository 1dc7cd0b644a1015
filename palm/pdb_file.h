#pragma once
// A Palm database file on disk. Corruption raises EPdbCorrupt and file
// system failures ESystemError; both messages name the file.
#include <string>

#include "palm/pdb_format.h"

namespace palm {

PdbDatabase ReadPdbFile(const std::string& path);
// Replaces the file as a whole (see ReplaceFileContent).
void WritePdbFile(const std::string& path, const PdbDatabase& database);

}  // namespace palm
