// Saves arbitrary text as an uninstall record and reads it back: whatever
// the XML layer agrees to save must start with the UTF-16 byte-order mark
// and declaration and must load again, or the product it describes could
// never be removed. A text that is no document must be refused with the
// parser's exception and leave no file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/common/scratch_folder.h"
#include "installer/settings_errors.h"
#include "installer/xml_document.h"

namespace {

const std::string& RecordPath() {
  static const std::string path = fuzz_support::ScratchFolder("fuzz_uninstall_record") + "record.un0";
  return path;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kHead = std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& path = RecordPath();
  std::remove(path.c_str());
  try {
    installer::SaveXmlDocumentUtf16(text, path);
  } catch (const ESettingsError&) {
    if (std::filesystem::exists(path)) std::abort();  // a refused text leaves no file
    return 0;
  }
  if (Bytes(path).compare(0, kHead.size(), kHead) != 0) std::abort();
  try {
    installer::LoadXmlDocument(path);
  } catch (const ESettingsError&) {
    std::abort();  // saved, but unreadable
  }
  return 0;
}
