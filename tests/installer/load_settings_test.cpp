// What a loaded document puts into the model: defaults, every element's
// value, the document order of groups, files and registry entries, file
// names found in the installer's folder, and the three encodings.
#include <gtest/gtest.h>

#include <string>

#include "installer/corvane_types.h"
#include "installer/settings_errors.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "tests/installer/settings_fixture.h"
#include "tests/support/file_bytes.h"

namespace {

using installer_test::Document;
using installer_test::SettingsFolder;

// Document(\"\") still supplies a product name and one installation file, the two things a load
// cannot do without. All other fields must then hold their defaults.
TEST(LoadSettings, TheSmallestDocumentGivesTheDefaults) {
  SettingsFolder folder;
  const std::string path = folder.Write(Document(""), {"ventcond.dll"});
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(path);
  EXPECT_EQ(in.productName, "Ventara");
  EXPECT_FALSE(in.genDebugLog);
  EXPECT_FALSE(in.forceRebootAfterInstall);
  EXPECT_EQ(in.javaInstallerFile, "");
  EXPECT_EQ(in.comInstallerFile, "");
  EXPECT_EQ(in.preInstallMessageFile, "");
  EXPECT_EQ(in.postInstallMessageFile, "");
  // Tells a document without a default answer from one that gives a refusal; defaultAccept alone
  // is false for both.
  EXPECT_FALSE(in.hasDefaultAcceptance);
  EXPECT_FALSE(in.silentMode);
  EXPECT_FALSE(in.silentShowUserSelection);
  EXPECT_EQ(in.installationDirectory, "");
  EXPECT_EQ(in.shortcutFolder, "");
  EXPECT_FALSE(in.allowUserShortcutPathPrompt);
  EXPECT_TRUE(in.fileGroups.empty());
  EXPECT_TRUE(in.registryFiles.empty());
  EXPECT_TRUE(in.registryChanges.empty());
  EXPECT_FALSE(in.condMgrLibrary.has_value());
  // The log is created by the load itself, but only when genDebugLog is on, as the next test
  // shows.
  EXPECT_FALSE(platform::FileExists(folder.File("qlinstall.log")));

  // ASSERT rather than EXPECT, because the next line indexes the vector and must not run when it
  // is empty.
  ASSERT_EQ(in.installationFiles.size(), 1u);
  const TPalmInstallerFile& file = in.installationFiles[0];
  EXPECT_EQ(file.fileName, "ventcond.dll");
  // A plain file name is resolved against the installer's folder, while the destination falls back
  // to the bare name.
  EXPECT_EQ(file.sourcePath, folder.File("ventcond.dll"));
  EXPECT_EQ(file.destination, "ventcond.dll");
  // With no description the file name takes its place, and the size is appended in either case.
  // The fixture creates the file empty, hence 0 bytes.
  EXPECT_EQ(file.fileDescription, "ventcond.dll (0 bytes)");
  EXPECT_TRUE(file.ungrouped);
  EXPECT_TRUE(file.installByDefault);
  EXPECT_FALSE(file.conduit);
  EXPECT_FALSE(file.shortcut);
  EXPECT_FALSE(file.executeAfterInstallation);
}

TEST(LoadSettings, MessagesEnginesAndFoldersReachTheModel) {
  SettingsFolder folder;
  // Booleans appear here in several accepted forms: "true" in different letter cases, 1 and -2 for
  // true, "false" and 0 for false.
  const std::string path = folder.Write(Document(
      "<genDebugLog>TRUE</genDebugLog><forceRebootAfterInstall>1</forceRebootAfterInstall>"
      "<jSyncInstaller/>"
      "<COMInstaller><fileName>com.exe</fileName><runHidden>false</runHidden></COMInstaller>"
      "<preInstallationMessage><fileName>licence.rtf</fileName><showLicenseAgreementRadioButtons>true"
      "</showLicenseAgreementRadioButtons><caption>Read it</caption><defaultAcceptanceTo>accept"
      "</defaultAcceptanceTo></preInstallationMessage>"
      "<postInstallationMessage><title>Done</title><fileName>done.txt</fileName></postInstallationMessage>"
      "<silentMode>-2</silentMode>"
      "<defaultPCInstallationPath>$progfilesdir\\Ventara\\$SYSDIR</defaultPCInstallationPath>"
      "<silentModeOverrides><showUserSelection>1</showUserSelection><showPreInstallationMessage>true"
      "</showPreInstallationMessage><showPostInstallationMessage>True</showPostInstallationMessage>"
      "</silentModeOverrides>"
      "<shortCutDefaults><allowUserShortcutPathPrompt>0</allowUserShortcutPathPrompt></shortCutDefaults>"),
      {"ventcond.dll", "licence.rtf", "done.txt"});
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(path);
  EXPECT_TRUE(in.genDebugLog);
  EXPECT_TRUE(in.forceRebootAfterInstall);
  // jSyncInstaller is empty, so its mere presence selects the default program name and a hidden
  // run. COMInstaller sets both values itself.
  EXPECT_EQ(in.javaInstallerFile, "JSyncInstaller.exe");
  EXPECT_TRUE(in.javaInstallerHidden);
  EXPECT_EQ(in.comInstallerFile, "com.exe");
  EXPECT_FALSE(in.comInstallerHidden);
  EXPECT_EQ(in.preInstallMessageFile, folder.File("licence.rtf"));
  EXPECT_TRUE(in.showLicenseAgreement);
  EXPECT_EQ(in.preInstallCaption, "Read it");
  // Without a title the page takes the product name, whereas the missing caption of the
  // post-install page below stays empty.
  EXPECT_EQ(in.preInstallTitle, "Ventara");
  // The element is there, so a default answer counts as given even though its value leads to a
  // refusal.
  EXPECT_TRUE(in.hasDefaultAcceptance);
  EXPECT_FALSE(in.defaultAccept) << "only the exact \"Accept\" accepts";
  EXPECT_EQ(in.postInstallTitle, "Done");
  EXPECT_EQ(in.postInstallCaption, "");
  EXPECT_EQ(in.postInstallMessageFile, folder.File("done.txt"));
  // The text is -2: a number other than zero is taken as true, a negative one too.
  EXPECT_TRUE(in.silentMode);
  // Macros are replaced where they stand and in any letter case: $progfilesdir becomes the program
  // folder, and $SYSDIR in the middle of the text becomes the system folder with a closing
  // backslash.
  EXPECT_EQ(in.installationDirectory, "C:\\Program Files\\Ventara\\C:\\windows\\system32\\");
  EXPECT_FALSE(in.condMgrLibrary.has_value()) << "no HotSync macro, no Conduit Manager";
  EXPECT_TRUE(in.silentShowUserSelection);
  EXPECT_TRUE(in.silentShowPreInstallMessage);
  EXPECT_TRUE(in.silentShowPostInstallMessage);
  // shortCutDefaults is present but names no folder, so the product name is used. Without that
  // element the field stays empty, as in the smallest document.
  EXPECT_EQ(in.shortcutFolder, "Ventara");
  EXPECT_FALSE(in.allowUserShortcutPathPrompt);
  // After the load the log holds only its heading: three lines ending in CR LF, the last made of
  // 55 underscores. A further line written during the load would break this comparison.
  EXPECT_EQ(testing_support::ReadBytes(folder.File("qlinstall.log")),
            "Beginning Install\r\n" + in.programVersion + "\r\n" + std::string(55, '_') + "\r\n");
}

TEST(LoadSettings, GroupsFilesAndRegistryEntriesKeepDocumentOrder) {
  SettingsFolder folder;
  // Groups, files and the product name are interleaved, so order is checked within each kind, and
  // productName must be found although a file comes before it. Inside registryChanges, registry
  // files and single values alternate in the same way.
  const std::string path = folder.Write(
      "<installation>"
      "<fileGroup><id>2</id><description>Conduit</description><installByDefault>false</installByDefault></fileGroup>"
      "<installationFile><fileName>ventcond.dll</fileName><destination>$palmuserdir</destination>"
      "<conduit><fileName>ventcond.dll</fileName><creatorID>TRvk</creatorID><priority>2</priority>"
      "<name>Ventara</name><COMSettings><COMClient>Ventara.Sync</COMClient></COMSettings>"
      "<JavaSettings><ClassPath>$HOTSYNCDIR\\java</ClassPath><ClassName>Sync</ClassName></JavaSettings></conduit>"
      "<cardInstallable>1</cardInstallable><fileGroup>2</fileGroup><fileDescription>Conduit library"
      "</fileDescription><installByDefault>false</installByDefault></installationFile>"
      "<productName>Ventara</productName>"
      "<installationFile><fileName>Ventara.prc</fileName><destination>$PALM_DEVICE</destination>"
      "<registerAsNotifier>true</registerAsNotifier><registerDll>1</registerDll><forceCardInstallation>1"
      "</forceCardInstallation><fileGroup>0</fileGroup>"
      "<executeAfterInstallation><parameters>{?username?}</parameters><doNotInstall>true</doNotInstall>"
      "</executeAfterInstallation></installationFile>"
      "<fileGroup><id>70000</id><description>Handheld</description><hideContents>1</hideContents></fileGroup>"
      "<registryChanges>"
      "<registryFile><fileName>ventara.reg</fileName><conduitReplacementFilename>ventcond.dll"
      "</conduitReplacementFilename></registryFile>"
      "<port><rootKey>HKEY_LOCAL_MACHINE</rootKey><hivePath>Software\\Ventara</hivePath><Name>Port</Name>"
      "<integerValue>18000</integerValue></port>"
      "<registryFile><fileName>more.reg</fileName></registryFile>"
      "<path><rootKey>hkey_local_machine</rootKey><Name>Path</Name><valueType>stringValue</valueType>"
      "<stringValue>C:\\Ventara</stringValue></path>"
      "</registryChanges></installation>",
      {"ventcond.dll", "Ventara.prc"});
  // Replaces the empty file that Write created and has to come before the load, which takes the
  // size for the description: 1536 / 1024 = 1.5 KB.
  testing_support::WriteBytes(folder.File("ventcond.dll"), std::string(1536, 'x'));
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(path);

  ASSERT_EQ(in.fileGroups.size(), 2u);
  EXPECT_EQ(in.fileGroups[0].id, 2);
  EXPECT_EQ(in.fileGroups[0].description, "Conduit");
  EXPECT_FALSE(in.fileGroups[0].installByDefault);
  EXPECT_EQ(in.fileGroups[1].description, "Handheld");
  // 70000 does not fit into 16 bits and wraps to 70000 - 65536 = 4464. No error is raised, so two
  // ids that differ by 65536 would become the same group.
  EXPECT_EQ(in.fileGroups[1].id, static_cast<std::int16_t>(70000)) << "kept in 16 bits";
  EXPECT_TRUE(in.fileGroups[1].installByDefault);
  EXPECT_TRUE(in.fileGroups[1].hideContents);

  ASSERT_EQ(in.installationFiles.size(), 2u);
  const TPalmInstallerFile& conduitFile = in.installationFiles[0];
  EXPECT_EQ(conduitFile.destination, "$palmuserdir") << "the macro in another letter case lets a conduit through";
  ASSERT_TRUE(conduitFile.conduit);
  EXPECT_EQ(conduitFile.conduit->creatorID, "TRvk");
  EXPECT_EQ(conduitFile.conduit->priority, 2);
  EXPECT_EQ(conduitFile.conduit->name, "Ventara");
  // An optional text that the conduit element leaves out is empty and does not stop the load,
  // unlike a missing priority.
  EXPECT_EQ(conduitFile.conduit->directory, "");
  ASSERT_TRUE(conduitFile.conduit->comSettings);
  EXPECT_EQ(conduitFile.conduit->comSettings->comClient, "Ventara.Sync");
  ASSERT_TRUE(conduitFile.conduit->javaSettings);
  EXPECT_EQ(conduitFile.conduit->javaSettings->classPath, "$HOTSYNCDIR\\java") << "expanded at registration";
  EXPECT_EQ(conduitFile.conduit->javaSettings->className, "Sync");
  EXPECT_TRUE(conduitFile.cardInstallable);
  EXPECT_EQ(conduitFile.fileGroup, 2);
  EXPECT_FALSE(conduitFile.ungrouped);
  EXPECT_FALSE(conduitFile.installByDefault);
  EXPECT_EQ(conduitFile.fileDescription, "Conduit library (1,5 KB)") << "the Russian locale's separator";

  const TPalmInstallerFile& handheldFile = in.installationFiles[1];
  EXPECT_EQ(handheldFile.destination, "$PALM_DEVICE");
  EXPECT_TRUE(handheldFile.registerAsNotifier);
  EXPECT_TRUE(handheldFile.registerDll);
  EXPECT_TRUE(handheldFile.forceCardInstallation);
  // fileGroup is given as 0 and still means no group, the same as leaving the element out.
  EXPECT_TRUE(handheldFile.ungrouped);
  EXPECT_TRUE(handheldFile.executeAfterInstallation);
  EXPECT_EQ(handheldFile.executeParameters, "{?username?}");
  // Comes from doNotInstall inside executeAfterInstallation: the file is run but not installed.
  EXPECT_TRUE(handheldFile.executeOnly);

  ASSERT_EQ(in.registryFiles, (std::vector<std::string>{"ventara.reg", "more.reg"}));
  // Runs parallel to registryFiles: the entry at an index belongs to the registry file at the same
  // index. more.reg names no replacement, so an empty string keeps the two lists aligned.
  ASSERT_EQ(in.conduitReplacementFiles, (std::vector<std::string>{"ventcond.dll", ""}));
  // Children of registryChanges other than registryFile are values, whatever their tag. The
  // entry's name comes from the Name child, hence "Port" and not "port".
  ASSERT_EQ(in.registryChanges.size(), 2u);
  EXPECT_EQ(in.registryChanges[0].rootKey, TRegistryRoot::LocalMachine);
  EXPECT_EQ(in.registryChanges[0].hivePath, "Software\\Ventara");
  EXPECT_EQ(in.registryChanges[0].entryName, "Port");
  // Without a valueType the entry is an integer. The string entry needs the type stringValue; with
  // "string" it would be read as an integer.
  EXPECT_FALSE(in.registryChanges[0].isString);
  EXPECT_EQ(in.registryChanges[0].integerValue, 18000);
  EXPECT_EQ(in.registryChanges[1].rootKey, TRegistryRoot::CurrentUser);
  EXPECT_TRUE(in.registryChanges[1].isString);
  EXPECT_EQ(in.registryChanges[1].stringValue, "C:\\Ventara");
}

// Root names match only in their exact letter case. An unknown or empty name is no error: it falls
// back to the current user, so a misspelt HKEY_LOCAL_MACHINE silently changes where the value
// goes.
TEST(LoadSettings, RegistryRootsByTheirExactNames) {
  const struct {
    const char* name;
    TRegistryRoot root;
  } cases[] = {
      {"HKEY_CLASSES_ROOT", TRegistryRoot::ClassesRoot},   {"HKEY_USERS", TRegistryRoot::Users},
      {"HKEY_LOCAL_MACHINE", TRegistryRoot::LocalMachine}, {"HKEY_CURRENT_USER", TRegistryRoot::CurrentUser},
      {"hkey_local_machine", TRegistryRoot::CurrentUser},  {"", TRegistryRoot::CurrentUser},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsFolder folder;
    const std::string path = folder.Write(Document(std::string("<registryChanges><v><rootKey>") + c.name +
                                                   "</rootKey><integerValue>1</integerValue></v></registryChanges>"),
                                          {"ventcond.dll"});
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(path);
    ASSERT_EQ(in.registryChanges.size(), 1u);
    EXPECT_EQ(in.registryChanges[0].rootKey, c.root);
  }
}

// The modifiers are found by name inside one run-together word, so CTRLALTSHIFT sets all three
// bits, but lower-case ctrl sets none. The window state ignores letter case yet needs the whole
// word: MINIMIZED is accepted, while max falls back to Normal.
TEST(LoadSettings, Shortcuts) {
  const struct {
    const char* element;
    const char* description;
    // The code of the first character of shortCutKey, so 7x gives '7'. Zero means that the key is
    // missing or empty.
    std::uint8_t hotKey;
    std::uint8_t modifiers;
    TWindowState state;
  } cases[] = {
      {"<shortCut/>", "ventcond.dll", 0, 0, TWindowState::Normal},
      {"<shortCut><description>Ventara</description><shortCutKey>P</shortCutKey><shortCutKeyModifiers>CTRL"
       "</shortCutKeyModifiers><windowState>Maximized</windowState></shortCut>",
       "Ventara", 'P', kModifierCtrl, TWindowState::Maximized},
      {"<shortCut><shortCutKey></shortCutKey><shortCutKeyModifiers>CTRLALTSHIFT</shortCutKeyModifiers>"
       "<windowState>max</windowState></shortCut>",
       "ventcond.dll", 0, kModifierCtrl | kModifierAlt | kModifierShift, TWindowState::Normal},
      {"<shortCut><shortCutKey>7x</shortCutKey><shortCutKeyModifiers>ctrl</shortCutKeyModifiers>"
       "<windowState>MINIMIZED</windowState></shortCut>",
       "ventcond.dll", '7', 0, TWindowState::Minimized},
      {"<shortCut><shortCutKeyModifiers>ALTSHIFT</shortCutKeyModifiers></shortCut>", "ventcond.dll", 0,
       kModifierAlt | kModifierShift, TWindowState::Normal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    SettingsFolder folder;
    // The root element is called i here, as the loader does not insist on a particular root name.
    const std::string path = folder.Write("<i><productName>V</productName><installationFile><fileName>ventcond.dll"
                                          "</fileName>" + std::string(c.element) + "</installationFile></i>",
                                          {"ventcond.dll"});
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(path);
    ASSERT_EQ(in.installationFiles.size(), 1u);
    // The pointer is only borrowed: the file entry keeps ownership, so it is valid as long as in
    // and its file list are left alone.
    const TShortcutSettings* shortcut = in.installationFiles[0].shortcut.get();
    // Even an empty shortCut element creates the settings object. The checks below dereference it,
    // so the test has to stop here if it is null.
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->description, c.description);
    EXPECT_EQ(shortcut->hotKey, c.hotKey);
    EXPECT_EQ(shortcut->hotKeyModifiers, c.modifiers);
    EXPECT_EQ(shortcut->windowState, c.state);
    EXPECT_EQ(shortcut->targetPath, "");
    EXPECT_EQ(shortcut->iconIndex, 0);
  }
}

TEST(LoadSettings, AFullPathStaysAndARelativeOneIsTheInstallersFolder) {
  SettingsFolder folder;
  SettingsFolder elsewhere;
  // Called for the ventcond.dll it creates in the second folder. The first folder has no such
  // file, so the load succeeds only if the full path is used as it stands.
  const std::string outside = elsewhere.Write(Document(""), {"ventcond.dll"});
  const std::string path = folder.Write(
      "<i><productName>V</productName><installationFile><fileName>" + elsewhere.File("ventcond.dll") +
          "</fileName></installationFile><installationFile><fileName>Ventara.prc</fileName></installationFile></i>",
      {"Ventara.prc"});
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(path);
  ASSERT_EQ(in.installationFiles.size(), 2u);
  EXPECT_EQ(in.installationFiles[0].sourcePath, elsewhere.File("ventcond.dll"));
  EXPECT_EQ(in.installationFiles[1].sourcePath, folder.File("Ventara.prc"));
  // sourceFolder already ends in a separator, so a file name can be appended directly.
  EXPECT_EQ(in.sourceFolder + "Ventara.prc", folder.File("Ventara.prc"));
}

TEST(LoadSettings, TextValuesKeepTheirBlanksAndOtherKindsIgnoreThem) {
  SettingsFolder folder;
  const std::string path = folder.Write(
      "<i><productName> Ventara</productName><silentMode>\n  true\n</silentMode>"
      "<registryChanges><port><hivePath>Software\\V</hivePath><Name>Padded</Name><valueType>stringValue"
      "</valueType><stringValue>  padded  </stringValue></port><count><Name>N</Name>"
      "<integerValue> 7 </integerValue></count></registryChanges>"
      "<installationFile><fileName>ventcond.dll</fileName><destination>$SYSDIR</destination>"
      "<fileDescription>two  words </fileDescription><conduit><fileName>ventcond.dll</fileName>"
      "<creatorID>TRvk</creatorID><priority>2</priority><name> </name></conduit></installationFile></i>",
      {"ventcond.dll"});
  TPalmInstaller in;
  folder.Prepare(in);
  in.LoadSettings(path);
  EXPECT_EQ(in.productName, " Ventara");
  EXPECT_TRUE(in.silentMode);
  ASSERT_EQ(in.registryChanges.size(), 2u);
  EXPECT_EQ(in.registryChanges[0].stringValue, "  padded  ");
  EXPECT_EQ(in.registryChanges[1].integerValue, 7);
  ASSERT_EQ(in.installationFiles.size(), 1u);
  EXPECT_EQ(in.installationFiles[0].fileDescription, "two  words  (0 bytes)");
  ASSERT_TRUE(in.installationFiles[0].conduit);
  EXPECT_EQ(in.installationFiles[0].conduit->name, " ");  // a title of one blank
}

TEST(LoadSettings, TheProgramsListVersionAndPublisherAreOptionalAndKeptAsWritten) {
  const struct {
    const char* elements;
    const char* version;
    const char* publisher;
  } cases[] = {
      {"", "", ""},
      {"<productVersion>1.0.0</productVersion><publisher>Вентара</publisher>", "1.0.0", "Вентара"},
      {"<productVersion> 2.1 beta </productVersion>", " 2.1 beta ", ""},
      {"<publisher>  R&amp;D &lt;Co&gt;'s </publisher>", "", "  R&D <Co>'s "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elements);
    SettingsFolder folder;
    const std::string path = folder.Write(Document(c.elements), {"ventcond.dll"});
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(path);
    EXPECT_EQ(in.productVersion, c.version);
    EXPECT_EQ(in.publisher, platform::Utf8ToAnsi(c.publisher));
  }
}

TEST(LoadSettings, DestinationsThatAreFullOrKnownOnlyAtTheRunLoad) {
  const char* destinations[] = {"$SYSDIR", "$windir\\fonts", "C:\\Ventara", "\\\\office\\share",
                                "$PALM_DEVICE", "$USERINSTALLDIR", "$HOTSYNCDIR\\x", "$PALMUSERDIR\\x",
                                "relative but only run"};
  for (const char* destination : destinations) {
    SCOPED_TRACE(destination);
    SettingsFolder folder;
    const bool runOnly = std::string(destination) == "relative but only run";
    const std::string path = folder.Write(
        std::string("<i><productName>V</productName><installationFile><fileName>a.exe</fileName><destination>") +
            destination + "</destination>" +
            (runOnly ? "<executeAfterInstallation><doNotInstall>true</doNotInstall></executeAfterInstallation>" : "") +
            "</installationFile></i>",
        {"a.exe"});
    TPalmInstaller in;
    folder.Prepare(in);
    EXPECT_NO_THROW(in.LoadSettings(path));
  }
}

// UTF-16 little-endian with its byte-order mark, from UTF-8 source text
// (every character of the fixtures is in the Basic Multilingual Plane).
std::string Utf16Le(const std::string& utf8) {
  // The mark is the two bytes FF FE. The result also holds a zero byte for every ASCII character,
  // so it must be passed on with its length and not as a C string.
  std::string out = "\xFF\xFE";
  // The step is left out of the loop header because a character takes one, two or three bytes, and
  // each branch advances by its own length. The text must consist of whole characters, as the
  // branches read the following bytes without checking the length.
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned code;
    if (c < 0x80) {
      code = c;
      i += 1;
    } else if ((c & 0xE0) == 0xC0) {
      // Five bits of the first byte and six of the second: D0 92 gives 0x10 << 6 | 0x12 = 0x412.
      code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      i += 2;
    } else {
      // Four bits of the first byte and six from each of the next two, which covers codes up to
      // 0xFFFF, all that one 16-bit unit can hold.
      code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
             (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      i += 3;
    }
    // The low byte goes first, so 0x412 is written as 12 04.
    out += static_cast<char>(code & 0xFF);
    out += static_cast<char>(code >> 8);
  }
  return out;
}

// Whatever encoding the document declares, the model holds its text in the ANSI code page, so all
// three cases expect the same converted strings.
TEST(LoadSettings, TheDeclaredEncodingIsHonoured) {
  const std::string body = "<установка><productName>Вентара для агентов</productName><installationFile>"
                           "<fileName>ventcond.dll</fileName><fileDescription>Модуль обмена</fileDescription>"
                           "</installationFile><installationFile><fileName>Агент.prc</fileName></installationFile>"
                           "</установка>";
  // Declaration and bytes have to agree in each case. Utf8ToAnsi supplies the windows-1251 bytes,
  // so that case relies on the ANSI code page being 1251.
  const struct {
    const char* encoding;
    std::string bytes;
  } cases[] = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body},
      {"windows-1251", platform::Utf8ToAnsi("<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + body)},
      {"UTF-16", Utf16Le("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    SettingsFolder folder;
    // Called for the empty ventcond.dll. The settings file gets its real content below as raw
    // bytes, in the encoding of the case.
    folder.Write("", {"ventcond.dll"});
    // The file is created under its ANSI name, the form the loader looks for after decoding. If
    // the two differed, the load would end because the installation file could not be located.
    testing_support::WriteBytes(folder.AnsiFile(platform::Utf8ToAnsi("Агент.prc")), "");
    testing_support::WriteBytes(folder.SettingsPath(), c.bytes);
    TPalmInstaller in;
    folder.Prepare(in);
    in.LoadSettings(folder.SettingsPath());
    EXPECT_EQ(in.productName, platform::Utf8ToAnsi("Вентара для агентов"));
    ASSERT_EQ(in.installationFiles.size(), 2u);
    // The size suffix is plain ASCII, so converting it together with the Russian text leaves it
    // unchanged.
    EXPECT_EQ(in.installationFiles[0].fileDescription, platform::Utf8ToAnsi("Модуль обмена (0 bytes)"));
    EXPECT_EQ(in.installationFiles[1].sourcePath, folder.AnsiFile(platform::Utf8ToAnsi("Агент.prc")));
  }
}

}  // namespace
