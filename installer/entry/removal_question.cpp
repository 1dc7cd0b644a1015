#include "installer/entry/removal_question.h"

#include <exception>
#include <string_view>

#include "installer/installer_ui.h"
#include "installer/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/path.h"

namespace installer {

namespace {

// The programs-list keys, as a record names them (below HKEY_LOCAL_MACHINE).
constexpr std::string_view kUninstallKeys = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool Is(std::string_view name, std::string_view kind) { return platform::EqualsIgnoringAsciiCase(name, kind); }

// The product's programs-list key among the record's deletions.
std::optional<std::string> NameFromUninstallKey(const XmlElement& root) {
  for (const XmlElement& e : root.children) {
    if (!Is(e.name, "deletion")) continue;
    const std::string* type = e.Attribute("deletionType");
    const std::string* path = e.Attribute("deletionPath");
    if (!type || !path || !Is(*type, "RegistryKey") || path->size() <= kUninstallKeys.size() ||
        !Is(std::string_view(*path).substr(0, kUninstallKeys.size()), kUninstallKeys))
      continue;
    std::string name = path->substr(kUninstallKeys.size());
    while (!name.empty() && name.back() == '\\') name.pop_back();
    if (!name.empty() && name.find('\\') == std::string::npos) return name;
  }
  return std::nullopt;
}

// "<product>.unN" gives the product; any other file name, itself without
// its extension.
std::string NameFromFileName(const std::string& recordPath) {
  const std::string file = platform::FileNameOf(recordPath);
  const std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return file;
  return file.substr(0, dot);
}

}  // namespace

const char kRemovalQuestionCaption[] = "Corvane removal";

std::optional<std::string> RecordProductName(const std::string& recordPath) {
  XmlElement root;
  try {
    root = LoadXmlDocument(recordPath);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!Is(root.name, "Uncorvane")) return std::nullopt;
  if (std::optional<std::string> name = NameFromUninstallKey(root)) return name;
  return NameFromFileName(recordPath);
}

std::string RemovalQuestionText(const std::string& productName) {
  return "Are you sure you want to remove " + productName + " and all of its components?";
}

bool RemovalConfirmed(const std::string& recordPath, TInstallerUi& ui) {
  const std::optional<std::string> product = RecordProductName(recordPath);
  if (!product) return true;
  return ui.ShowMessage(RemovalQuestionText(*product), kRemovalQuestionCaption, TBoxIcon::Question,
                        TBoxButtons::YesNo) == TBoxAnswer::Yes;
}

}  // namespace installer
