// The .pdb reader on arbitrary bytes: it either names a failed check or
// gives a database that survives writing and reading back unchanged.
#include <cstdint>
#include <cstdlib>

#include "palm/pdb_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  palm::PdbDatabase db;
  try {
    db = palm::ParsePdb(std::span(data, size));
  } catch (const palm::EPdbCorrupt&) {
    return 0;
  }
  // Anything the reader accepts, the writer must be able to store.
  if (palm::ParsePdb(palm::SerializePdb(db)) != db) std::abort();
  return 0;
}
