// Opens arbitrary bytes as a table file with both flavours, walks every
// record and reads every field in every way, then appends one record.
// Failures must be reported as exceptions, never as crashes or reads past
// the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/common/scratch_folder.h"
#include "platform/exception.h"
#include "tables/table.h"

namespace {

std::string ScratchPath() {
  static const std::string path = fuzz_support::ScratchFolder("fuzz_dbf") + "table.dbf";
  return path;
}

void Scan(tables::Table& table) {
  long records = 0;
  for (; !table.Eof() && records < 100000; table.Next(), ++records) {
    for (int i = 0; i < table.FieldCount(); ++i) {
      table.IsNull(i);
      table.AsString(i);
      try { table.AsFloat(i); } catch (const Exception&) {}
      try { table.AsInteger(i); } catch (const Exception&) {}
      try { table.AsBoolean(i); } catch (const Exception&) {}
      try { table.AsDate(i); } catch (const Exception&) {}
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchPath();
  for (tables::Flavour flavour : {tables::Flavour::Conduit, tables::Flavour::Server}) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    tables::Table table(flavour, path);
    try {
      table.Open();
      Scan(table);
      table.Append();
      if (table.FieldCount() > 0) {
        try { table.SetString(0, "x"); } catch (const Exception&) {}
        try { table.SetFloat(0, 1.5); } catch (const Exception&) {}
      }
      table.Post();
      table.First();
      Scan(table);
      table.Close();
    } catch (const Exception&) {
    }
  }
  std::remove(path.c_str());
  return 0;
}
