// Saves arbitrary text as an uninstall record and reads it back: whatever
// the XML layer agrees to save must start with the UTF-16 byte-order mark
// and declaration and must load again, or the product it describes could
// never be removed. A text that is no document must be refused with the
// parser's exception and leave no file. The elements read are then written
// again as a reinstall's record takes them over: that record is either
// refused whole or reads back with the same elements.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/common/scratch_folder.h"
#include "installer/settings_errors.h"
#include "installer/uninstall_elements.h"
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

// Names, attributes in order, and the texts of elements without children
// (an element with children keeps only those: a record has no mixed
// content).
bool SameElements(const std::vector<installer::XmlElement>& a, const std::vector<installer::XmlElement>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].attributes.size() != b[i].attributes.size()) return false;
    for (std::size_t n = 0; n < a[i].attributes.size(); ++n)
      if (a[i].attributes[n].name != b[i].attributes[n].name || a[i].attributes[n].value != b[i].attributes[n].value)
        return false;
    if (a[i].children.empty() ? a[i].text != b[i].text : !SameElements(a[i].children, b[i].children)) return false;
  }
  return true;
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
  installer::XmlElement read;
  try {
    read = installer::LoadXmlDocument(path);
  } catch (const ESettingsError&) {
    std::abort();  // saved, but unreadable
  }

  std::string again = installer::UninstallRecordStart("urn:fuzz");
  for (const installer::XmlElement& element : read.children) again += installer::RecordElementText(element);
  try {
    installer::SaveXmlDocumentUtf16(again + installer::UninstallRecordEnd(), path);
  } catch (const ESettingsError&) {
    return 0;  // a name this record cannot declare: the taker keeps its own record
  }
  installer::XmlElement reread;
  try {
    reread = installer::LoadXmlDocument(path);
  } catch (const ESettingsError&) {
    std::abort();
  }
  if (!SameElements(read.children, reread.children)) std::abort();
  return 0;
}
