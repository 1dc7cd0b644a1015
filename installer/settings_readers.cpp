#include "installer/settings_readers.h"

#include <exception>

#include "installer/byte_size_text.h"
#include "installer/settings_host.h"
#include "installer/source_path.h"
#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

namespace {

// Runs `read`; a failure inside comes out as Exception(prefix + message).
template <typename Read>
auto Prefixed(const char* prefix, Read read) -> decltype(read()) {
  // Only the message survives: whatever type was thrown, the caller sees a plain Exception. A
  // failing conduit inside a file reads "Error loading installation file from XML Node: Error
  // loading Conduit settings from XML Node: " and then the cause.
  try {
    return read();
  } catch (const std::exception& e) {
    throw Exception(prefix + std::string(e.what()));
  }
}

// The match is exact, letter case included; any other text, also an empty one, means the current
// user's root.
TRegistryRoot RootByName(const std::string& name) {
  if (name == "HKEY_CLASSES_ROOT") return TRegistryRoot::ClassesRoot;
  if (name == "HKEY_USERS") return TRegistryRoot::Users;
  if (name == "HKEY_LOCAL_MACHINE") return TRegistryRoot::LocalMachine;
  return TRegistryRoot::CurrentUser;
}

// Each combination has one accepted spelling, in capitals and in this order: "CTRLALT" sets two
// bits, while "ALTCTRL" or "ctrl" gives 0, no modifier.
std::uint8_t ModifiersByName(const std::string& name) {
  if (name == "CTRL") return kModifierCtrl;
  if (name == "SHIFT") return kModifierShift;
  if (name == "ALT") return kModifierAlt;
  if (name == "ALTSHIFT") return kModifierAlt | kModifierShift;
  if (name == "CTRLSHIFT") return kModifierCtrl | kModifierShift;
  if (name == "CTRLALT") return kModifierCtrl | kModifierAlt;
  if (name == "CTRLALTSHIFT") return kModifierCtrl | kModifierAlt | kModifierShift;
  return 0;
}

// Taken by value because the name is lowered in place. Unlike the modifiers, the state may be
// written in any letter case; an unknown or empty one means a normal window.
TWindowState WindowStateByName(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (name == "minimized") return TWindowState::Minimized;
  if (name == "maximized") return TWindowState::Maximized;
  return TWindowState::Normal;
}

}  // namespace

// The result refers either into `parent`, which must then outlive it, or to the shared static
// element. That one is static so that the reference stays valid after the return.
const XmlElement& ContainerChild(const XmlElement& parent, std::string_view name) {
  static const XmlElement kEmpty;
  const XmlElement* child = parent.Child(name);
  return child ? *child : kEmpty;
}

TFileGroup ReadFileGroup(const XmlElement& element) {
  return Prefixed("Error loading File Groups from XML Node: ", [&] {
    TFileGroup group;
    // The number is kept in 16 bits, as the entries that name it keep theirs.
    group.id = static_cast<std::int16_t>(IntegerValue(DirectChildText(element, "id")));
    group.description = DirectChildText(element, "description");
    // The message passes through Prefixed like any other failure, so the caller sees the File
    // Groups prefix before it.
    if (group.description.empty()) throw Exception("the group has no description");
    group.installByDefault = ReadNodeBoolean(element, "installByDefault", true);
    group.hideContents = ReadNodeBoolean(element, "hideContents", false);
    return group;
  });
}

TRegChanges ReadRegChanges(const XmlElement& element) {
  return Prefixed("Error loading registry settings from XML Node: ", [&] {
    TRegChanges change;
    change.rootKey = RootByName(DirectChildText(element, "rootKey"));
    change.hivePath = DirectChildText(element, "hivePath");
    change.entryName = DirectChildText(element, "Name");
    change.isString = DirectChildText(element, "valueType") == "stringValue";
    // Only the value that fits the type is read, so a string entry needs no valid integer. Any
    // `valueType` other than exactly "stringValue" counts as an integer.
    if (change.isString)
      change.stringValue = DirectChildText(element, "stringValue");
    else
      change.integerValue = IntegerValue(DirectChildText(element, "integerValue"));
    return change;
  });
}

TConduitSettings ReadConduitSettings(const XmlElement& element) {
  return Prefixed("Error loading Conduit settings from XML Node: ", [&] {
    TConduitSettings conduit;
    conduit.fileName = DirectChildText(element, "fileName");
    conduit.creatorID = DirectChildText(element, "creatorID");
    conduit.priority = IntegerValue(DirectChildText(element, "priority"));
    conduit.directory = ReadNodeText(element, "directory", "");
    conduit.name = ReadNodeText(element, "name", "");
    conduit.file = ReadNodeText(element, "file", "");
    conduit.remote = ReadNodeText(element, "remote", "");
    conduit.user = ReadNodeText(element, "user", "");
    conduit.info = ReadNodeText(element, "info", "");
    // The COM and Java parts are independent: either, both or neither may be set. A pointer is
    // filled only when its element exists, so a null one tells that the document gave no such
    // settings.
    if (NodeExists(element, "COMSettings")) {
      const XmlElement& com = ContainerChild(element, "COMSettings");
      // The inner prefix comes after the Conduit one, since this call runs inside the outer
      // Prefixed.
      conduit.comSettings = Prefixed("Error loading COM settings from XML Node: ", [&] {
        auto settings = std::make_unique<TComConduitSettings>();
        settings->comClient = DirectChildText(com, "COMClient");
        return settings;
      });
    }
    if (NodeExists(element, "JavaSettings")) {
      const XmlElement& java = ContainerChild(element, "JavaSettings");
      conduit.javaSettings = Prefixed("Error loading Java settings from XML Node: ", [&] {
        auto settings = std::make_unique<TJavaConduitSettings>();
        settings->classPath = DirectChildText(java, "ClassPath");
        settings->className = DirectChildText(java, "ClassName");
        return settings;
      });
    }
    return conduit;
  });
}

// Has no prefix of its own; when ReadInstallationFile calls it, a failure carries the installation
// file prefix.
TShortcutSettings ReadShortcutSettings(const std::string& defaultName, const XmlElement& element) {
  TShortcutSettings shortcut;
  shortcut.description = ReadNodeText(element, "description", defaultName);
  shortcut.parameters = ReadNodeText(element, "parameters", "");
  shortcut.startupDirectory = ReadNodeText(element, "startupDirectory", "");
  const std::string key = ReadNodeText(element, "shortCutKey", "");
  // Only the first character counts, so "Quit" asks for the same key as "Q". The empty text is
  // caught first and means no hot key.
  shortcut.hotKey = key.empty() ? 0 : HotKeyForCharacter(key[0]);
  shortcut.hotKeyModifiers = ModifiersByName(ReadNodeText(element, "shortCutKeyModifiers", ""));
  shortcut.windowState = WindowStateByName(ReadNodeText(element, "windowState", ""));
  shortcut.iconPath = ReadNodeText(element, "iconPath", "");
  shortcut.iconIndex = ReadNodeInteger(element, "iconIndex", 0);
  return shortcut;
}

TPalmInstallerFile ReadInstallationFile(const XmlElement& element, const std::string& sourceFolder, bool appendSize,
                                        std::string_view decimalSeparator) {
  return Prefixed("Error loading installation file from XML Node: ", [&] {
    TPalmInstallerFile file;
    file.fileName = DirectChildText(element, "fileName");
    file.sourcePath = ResolveSourcePath(sourceFolder, file.fileName);
    // The file's own name serves as the destination when none is given, and further down also as
    // the description and the shortcut's name.
    file.destination = ReadNodeText(element, "destination", file.fileName);
    // The conduit is read before the check that follows, which needs both it and the destination.
    if (NodeExists(element, "conduit"))
      file.conduit = std::make_unique<TConduitSettings>(ReadConduitSettings(ContainerChild(element, "conduit")));
    // Exact: the same macro in another letter case is let through.
    if (file.destination == "$PALMUSERDIR" && file.conduit)
      throw Exception("Conduit Files cannot be installed to $PALMUSERDIR");
    file.cardInstallable = ReadNodeBoolean(element, "cardInstallable", false);
    file.forceCardInstallation = ReadNodeBoolean(element, "forceCardInstallation", false);
    file.registerAsNotifier = ReadNodeBoolean(element, "registerAsNotifier", false);
    file.fileGroup = static_cast<std::int16_t>(ReadNodeInteger(element, "fileGroup", 0));
    // Group 0, which is also what a missing `fileGroup` gives, means no group:
    // PlanFileInstallation then takes the file without looking at the users' choices.
    file.ungrouped = file.fileGroup == 0;
    file.registerDll = ReadNodeBoolean(element, "registerDll", false);
    file.fileDescription = ReadNodeText(element, "fileDescription", file.fileName);
    // The size is that of the resolved source, so `sourcePath` must be set by now. A missing
    // source is no error here; the description just stays without a size.
    if (appendSize && platform::FileExists(file.sourcePath))
      file.fileDescription += " (" + installer::FormatByteSize(platform::FileSizeOf(file.sourcePath), decimalSeparator) + ")";
    file.installByDefault = ReadNodeBoolean(element, "installByDefault", true);
    if (NodeExists(element, "shortCut"))
      file.shortcut =
          std::make_unique<TShortcutSettings>(ReadShortcutSettings(file.fileName, ContainerChild(element, "shortCut")));
    // `doNotInstall` is looked up only inside this element, so a file read as `executeOnly` is
    // also one to execute. PlanFileInstallation marks such a file as not processed.
    if (NodeExists(element, "executeAfterInstallation")) {
      const XmlElement& execute = ContainerChild(element, "executeAfterInstallation");
      file.executeAfterInstallation = true;
      file.executeParameters = ReadNodeText(execute, "parameters", "");
      file.executeOnly = ReadNodeBoolean(execute, "doNotInstall", false);
    }
    return file;
  });
}

}  // namespace installer
