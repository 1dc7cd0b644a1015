#pragma once
#include <cstdio>
#include <string>

namespace pdb_tool {

// Prints the header and every record of a .pdb file as hex; records of the
// sales application's databases also field by field, decoded as the conduit
// uploads them. Throws on a file that cannot be read.
void DumpPdb(const std::string& path, std::FILE* out);

}  // namespace pdb_tool
