#include "installer/steps/win32/earlier_installation.h"

#include <windows.h>

#include <set>
#include <string_view>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/settings_errors.h"
#include "installer/system/win32/file_replace.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

constexpr const char* kUninstallKeys = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::optional<std::string> EntryText(const std::string& productName, const char* name) {
  const win32_kit::RegistryKey key =
      win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, kUninstallKeys + productName, KEY_QUERY_VALUE);
  return key ? win32_kit::ReadStringValue(key.Get(), name) : std::nullopt;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '"')) text.remove_suffix(1);
  return std::string(text);
}

bool IsUninstallSwitchAt(std::string_view command, std::size_t at) {
  return at + 2 < command.size() && command[at] == ' ' && command[at + 1] == '/' &&
         (command[at + 2] == 'u' || command[at + 2] == 'U') && (at + 3 == command.size() || command[at + 3] == ' ');
}

// The command the record's writer puts there: the program, quoted or not,
// " /u " and the record in double quotes.
void ReadUninstallCommand(const std::string& command, EarlierInstallation& earlier) {
  std::size_t from = 0;
  if (!command.empty() && command.front() == '"') {
    const std::size_t close = command.find('"', 1);
    if (close == std::string::npos) return;
    earlier.installerCopy = command.substr(1, close - 1);
    from = close + 1;
  }
  for (std::size_t at = from; at < command.size(); ++at) {
    if (!IsUninstallSwitchAt(command, at)) continue;
    if (from == 0) earlier.installerCopy = command.substr(0, at);
    earlier.recordPath = Trimmed(std::string_view(command).substr(at + 3));
    return;
  }
}

std::string Lower(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string AttributeText(const XmlElement& element, std::string_view name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : std::string();
}

// What an element undoes: its kind and what it names, so that the same
// change recorded by both installations is undone once. A record names one
// HotSync folder.
std::string ChangeOf(const XmlElement& element) {
  const std::string name = Lower(element.name);
  if (name == "hotsyncpath") return name;
  return name + "|" + Lower(AttributeText(element, "deletionType")) + "|" +
         Lower(AttributeText(element, "deletionPath") + AttributeText(element, "dllPath") +
               AttributeText(element, "conduitPath")) +
         "|" + Lower(AttributeText(element, "creatorID"));
}

bool IsPlayedElement(const XmlElement& element) {
  for (const char* kind : {"deletion", "removeConduit", "unRegisterDll", "unNotify", "hotSyncPath"})
    if (platform::EqualsIgnoringAsciiCase(element.name, kind)) return true;
  return false;
}

// The earlier record's changes this run's record lacks, in their order.
// Each shared file both count has the earlier installation's count handed
// on to this one, which counted it again.
std::vector<const XmlElement*> TakeOver(const XmlElement& earlier, const XmlElement& now) {
  std::set<std::string> made, counted;
  for (const XmlElement& element : now.children) {
    made.insert(ChangeOf(element));
    if (IsSharedFileDeletion(element)) counted.insert(ChangeOf(element));
  }
  std::vector<const XmlElement*> carried;
  for (const XmlElement& element : earlier.children) {
    if (!IsPlayedElement(element)) continue;  // the player passes anything else over
    const std::string change = ChangeOf(element);
    if (!made.count(change)) {
      carried.push_back(&element);
      made.insert(change);
    } else if (IsSharedFileDeletion(element) && counted.count(change)) {
      LowerSharedFileCount(AttributeText(element, "deletionPath"));
      counted.erase(change);
    }
  }
  return carried;
}

}  // namespace

std::optional<EarlierInstallation> FindEarlierInstallation(const std::string& productName) {
  const std::optional<std::string> command = EntryText(productName, "UninstallString");
  if (!command) return std::nullopt;
  EarlierInstallation earlier;
  ReadUninstallCommand(*command, earlier);
  if (!earlier.recordPath.empty() && platform::FileExists(earlier.recordPath)) {
    try {
      XmlElement root = LoadXmlDocument(earlier.recordPath);
      if (platform::EqualsIgnoringAsciiCase(root.name, "Uncorvane")) earlier.record = std::move(root);
    } catch (const Exception&) {
      // Unreadable: nothing to take over; the new record takes its place.
    }
  }
  return earlier;
}

std::string ReplaceEarlierRecord(TPalmInstaller& in, const EarlierInstallation& earlier,
                                 const std::string& savedPath) {
  if (earlier.record) {
    const std::vector<const XmlElement*> carried = TakeOver(*earlier.record, LoadXmlDocument(savedPath));
    std::string text;
    for (const XmlElement* element : carried) text += RecordElementText(*element);
    try {
      if (!carried.empty()) {
        SaveXmlDocumentUtf16(in.uninstallRecord.Text() + text + UninstallRecordEnd(), savedPath);
        for (const XmlElement* element : carried) in.uninstallRecord.AddRecordedElement(*element);
      }
    } catch (const ESettingsError& e) {
      // An earlier record edited by hand into something this one cannot
      // hold (a name of a namespace it does not declare): this run's record
      // stays as saved, whole.
      in.WriteLog("Unable to take over the record of the earlier installation " + earlier.recordPath + ": " +
                  e.what());
    }
  }
  if (earlier.recordPath.empty() || !platform::FileExists(earlier.recordPath)) return savedPath;
  in.WriteLog("Replacing the record of the earlier installation " + earlier.recordPath);
  if (MoveFileExA(savedPath.c_str(), earlier.recordPath.c_str(), MOVEFILE_REPLACE_EXISTING))
    return earlier.recordPath;
  // The new record holds what the earlier one would still remove: that one
  // goes, so that the product keeps a single record.
  in.WriteLog("Unable to replace " + earlier.recordPath + ": " +
              platform::SystemErrorText(static_cast<int>(GetLastError())));
  DeleteFileOrSchedule(earlier.recordPath);
  return savedPath;
}

}  // namespace installer
