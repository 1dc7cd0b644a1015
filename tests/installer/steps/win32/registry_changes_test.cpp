#include "installer/steps/win32/registry_changes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/steps/win32/registry_script.h"
#include "installer/uninstall_elements.h"
#include "palm/desktop/desktop_state.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "tests/installer/steps/win32/steps_fixture.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

using install_testing::LogEntries;
using install_testing::RegistryNumber;
using install_testing::RegistryText;
using testing_support::TempDir;

// UTF-16LE bytes of a UTF-8 text, with or without the byte-order mark.
std::string Utf16(const std::string& utf8, bool mark = true) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
  for (wchar_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

TEST(ReplaceInstallKey, ReplacesThePlaceholderAndKeepsEveryOtherByte) {
  const std::string key = platform::Utf8ToAnsi("HKEY_CURRENT_USER\\Software\\Вентара\\Application3");
  const std::string ansi = platform::Utf8ToAnsi("Петров");
  struct Case {
    const char* name;
    std::string script, expected;
  };
  const Case cases[] = {
      {"one placeholder", "REGEDIT4\r\n\r\n[<INSTALL_KEY>\\Extra]\r\n\"a\"=\"b\"\r\n",
       "REGEDIT4\r\n\r\n[" + key + "\\Extra]\r\n\"a\"=\"b\"\r\n"},
      {"any letter case, twice on a line, line feeds kept", "[<install_key>]\n[<Install_Key>\\x]<INSTALL_KEY>\n",
       "[" + key + "]\n[" + key + "\\x]" + key + "\n"},
      {"no placeholder: ANSI text as it is", "REGEDIT4\r\n\"" + ansi + "\"=\"\xC0\xFF\"", "REGEDIT4\r\n\"" + ansi + "\"=\"\xC0\xFF\""},
      {"an incomplete placeholder stays", "[<INSTALL_KEY]", "[<INSTALL_KEY]"},
      {"no final line end added", "<INSTALL_KEY>", key},
      {"the byte-order mark only at the start counts", "x\xFF\xFE<INSTALL_KEY>", "x\xFF\xFE" + key},
      {"UTF-16 with its mark", Utf16("Windows Registry Editor Version 5.00\r\n\r\n[<install_KEY>\\Имя]\r\n"),
       Utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Вентара\\Application3\\Имя]\r\n")},
      {"UTF-16 with an odd last byte", Utf16("[<INSTALL_KEY>]") + "\x0D",
       Utf16("[HKEY_CURRENT_USER\\Software\\Вентара\\Application3]") + "\x0D"},
      {"a mark alone", "\xFF\xFE", "\xFF\xFE"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceInstallKey(c.script, key), c.expected) << c.name;
}

// A test folder of the fixture's own.
class WithTestFolder : public ::testing::Test {
protected:
  TempDir temp_;
};

// A model whose installer folder and temporary folder both have a blank in
// their paths, with its log written, and registry keys of this process's
// own below HKCU and HKLM; over a base fixture that owns `temp_`.
template <class Base>
class RegistryScene : public Base {
protected:
  RegistryScene()
      : installerFolder_(this->temp_.Path() + "\\installer folder\\"),
        redirect_(this->temp_.Path() + "\\temp folder"),
        key_("Software\\Ventara Tests\\Steps " + std::to_string(GetCurrentProcessId())) {
    CreateDirectoryA(installerFolder_.c_str(), nullptr);
    in_.sourceFolder = installerFolder_;
    install_testing::LogTo(in_, this->temp_.Path());
  }
  ~RegistryScene() override {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
      const std::string prefix = root == HKEY_USERS ? ".DEFAULT\\" : "";
      RegDeleteTreeA(root, (prefix + key_).c_str());
      RegDeleteKeyA(root, (prefix + "Software\\Ventara Tests").c_str());  // only when no other test uses it
    }
  }
  void AddScript(const std::string& name, const std::string& bytes, const std::string& conduit = "") {
    testing_support::WriteBytes(installerFolder_ + name, bytes);
    in_.registryFiles.push_back(name);
    in_.conduitReplacementFiles.push_back(conduit);
  }
  std::string TemporaryScript() const { return this->temp_.Path() + "\\temp folder\\tmpRegEntry.reg"; }

  std::string installerFolder_;
  install_testing::TemporaryFolderRedirect redirect_;
  std::string key_;
  TPalmInstaller in_;
};

using RegistryChanges = RegistryScene<WithTestFolder>;

TEST_F(RegistryChanges, AScriptWithoutAConduitReachesTheRegistryEditorAsItIs) {
  const std::string name = platform::Utf8ToAnsi("Петров И.");
  AddScript("plain.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key_ + "\\Plain]\r\n\"User\"=\"" + name +
                             "\"\r\n\"Count\"=dword:0000002a\r\n");
  ApplyRegistryChanges(in_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_ + "\\Plain", "User"), name);
  EXPECT_EQ(RegistryNumber(HKEY_CURRENT_USER, key_ + "\\Plain", "Count"), 42u);
  EXPECT_FALSE(platform::FileExists(TemporaryScript())) << "the temporary script is left behind";
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"Applying custom registry changes", "launching regedit",
                                                       "deleting temp reg file"}));
}

TEST_F(RegistryChanges, ScriptsAreImportedInTheirOrder) {
  AddScript("first.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key_ + "]\r\n\"Order\"=\"first\"\r\n");
  in_.registryFiles.push_back("");  // no file named: passed over
  in_.conduitReplacementFiles.push_back("");
  in_.registryFiles.push_back("absent.reg");  // not in the installer's folder: passed over
  in_.conduitReplacementFiles.push_back("");
  AddScript("second.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key_ + "]\r\n\"Order\"=\"second\"\r\n\"Second\"=\"yes\"\r\n");
  ApplyRegistryChanges(in_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_, "Order"), "second");
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_, "Second"), "yes");
  const std::vector<std::string> log = LogEntries(in_);
  EXPECT_EQ(std::count(log.begin(), log.end(), "launching regedit"), 2);
}

TEST_F(RegistryChanges, ListsOfDifferentLengthsAreAConfigurationError) {
  in_.registryFiles = {"a.reg", "b.reg"};
  in_.conduitReplacementFiles = {""};
  TRegChanges value;
  value.hivePath = key_;
  value.entryName = "Never";
  value.isString = true;
  in_.registryChanges.push_back(value);
  try {
    ApplyRegistryChanges(in_);
    FAIL() << "no failure";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Registry Configuration Error");
  }
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_, "Never"), std::nullopt);
}

TEST_F(RegistryChanges, WritesEachValueUnderItsRoot) {
  struct Case {
    TRegistryRoot root;
    HKEY hkey;
    std::string hivePath;  // as the settings give it
    std::string key;       // where it lands
    std::string name;
    bool isString;
    std::string text;
    std::int32_t number;
  };
  const std::string russian = platform::Utf8ToAnsi("Вентара");
  const Case cases[] = {
      {TRegistryRoot::CurrentUser, HKEY_CURRENT_USER, key_ + "\\Text", key_ + "\\Text", "Path", true, "C:\\Ventara\\", 0},
      {TRegistryRoot::CurrentUser, HKEY_CURRENT_USER, "\\" + key_ + "\\New\\Nested", key_ + "\\New\\Nested", russian,
       true, russian, 0},
      {TRegistryRoot::CurrentUser, HKEY_CURRENT_USER, key_, key_, "Port", false, "", 18000},
      {TRegistryRoot::CurrentUser, HKEY_CURRENT_USER, key_, key_, "Negative", false, "", -2},
      {TRegistryRoot::LocalMachine, HKEY_LOCAL_MACHINE, "\\" + key_, key_, "Machine", true, "yes", 0},
      {TRegistryRoot::LocalMachine, HKEY_LOCAL_MACHINE, key_ + "\\Count", key_ + "\\Count", "Count", false, "", 7},
      {TRegistryRoot::Users, HKEY_USERS, ".DEFAULT\\" + key_, ".DEFAULT\\" + key_, "Everyone", true, "", 0},
  };
  for (const Case& c : cases) {
    TRegChanges value;
    value.rootKey = c.root;
    value.hivePath = c.hivePath;
    value.entryName = c.name;
    value.isString = c.isString;
    value.stringValue = c.text;
    value.integerValue = c.number;
    in_.registryChanges.push_back(value);
  }
  ApplyRegistryChanges(in_);
  for (const Case& c : cases) {
    if (c.isString) {
      EXPECT_EQ(RegistryText(c.hkey, c.key, c.name), c.text) << c.key << " " << c.name;
      EXPECT_EQ(RegistryNumber(c.hkey, c.key, c.name), std::nullopt);
    } else {
      EXPECT_EQ(RegistryNumber(c.hkey, c.key, c.name), static_cast<DWORD>(c.number)) << c.key << " " << c.name;
    }
  }
}

// The removal takes back the keys the installation made, never a key that
// was there before: the outermost new key of each script line and value is
// recorded once.
TEST_F(RegistryChanges, TheKeysItMakesAreRecordedForTheRemoval) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    ASSERT_TRUE(win32_kit::RegistryKey::Create(root, key_ + "\\Existing", KEY_ALL_ACCESS));
  }
  AddScript("keys.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key_ + "\\Existing]\r\n\"a\"=\"1\"\r\n\r\n"
                        "[HKEY_CURRENT_USER\\" + key_ + "\\Existing\\New\\Deeper]\r\n\"b\"=\"2\"\r\n\r\n"
                        "[HKEY_CURRENT_USER\\" + key_ + "\\Existing\\New]\r\n\r\n"
                        "[-HKEY_CURRENT_USER\\" + key_ + "\\Gone]\r\n");
  AddScript("machine.reg", Utf16("Windows Registry Editor Version 5.00\r\n\r\n[hkey_local_machine\\" + key_ +
                                 "\\Existing\\Made]\r\n\"c\"=\"3\"\r\n"));
  for (const auto& [root, path] : std::vector<std::pair<TRegistryRoot, std::string>>{
           {TRegistryRoot::CurrentUser, key_ + "\\Existing"},
           {TRegistryRoot::CurrentUser, "\\" + key_ + "\\Values\\Inner"},
           {TRegistryRoot::CurrentUser, key_ + "\\Values"},
           {TRegistryRoot::Users, ".DEFAULT\\" + key_ + "\\Unrecorded"}}) {
    TRegChanges value;
    value.rootKey = root;
    value.hivePath = path;
    value.entryName = "v";
    value.isString = true;
    in_.registryChanges.push_back(value);
  }
  const std::string start = in_.uninstallRecord.Text();
  ApplyRegistryChanges(in_);
  ASSERT_EQ(RegistryText(HKEY_LOCAL_MACHINE, key_ + "\\Existing\\Made", "c"), "3");
  EXPECT_EQ(in_.uninstallRecord.Text().substr(start.size()),
            RegistryKeyDeletionElement("HKEY_CURRENT_USER\\" + key_ + "\\Existing\\New") +
                RegistryKeyDeletionElement("\\" + key_ + "\\Existing\\Made") +
                RegistryKeyDeletionElement("HKEY_CURRENT_USER\\" + key_ + "\\Values"));
}

TEST_F(RegistryChanges, AKeyThatCannotBeMadeIsAnErrorNamingIt) {
  // Windows makes no lasting key below a volatile one.
  HKEY volatileKey;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (key_ + "\\Volatile").c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &volatileKey, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(volatileKey);
  TRegChanges first, refused, after;
  first.hivePath = after.hivePath = key_;
  first.entryName = "Before";
  after.entryName = "After";
  refused.hivePath = key_ + "\\Volatile\\Lasting";
  refused.entryName = "Value";
  in_.registryChanges = {first, refused, after};
  try {
    ApplyRegistryChanges(in_);
    FAIL() << "no failure";
  } catch (const EInstallationError& e) {
    const std::string expected = "Unable to open or create the registry key HKEY_CURRENT_USER\\" + key_ + "\\Volatile\\Lasting: ";
    const std::string message = e.what();
    EXPECT_EQ(message.substr(0, expected.size()), expected);
    EXPECT_GT(message.size(), expected.size()) << "no reason given";
  }
  EXPECT_EQ(RegistryNumber(HKEY_CURRENT_USER, key_, "Before"), 0u);
  EXPECT_EQ(RegistryNumber(HKEY_CURRENT_USER, key_, "After"), std::nullopt) << "went on after the failure";
}

// Scripts that write below a conduit's own key, with the stand-in's
// Conduit Manager holding the registrations and its InstAide.dll naming
// where they are.
class ConduitRegistryScripts : public RegistryScene<desktop_testing::DesktopTest> {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    MakeDesktop({});
    in_.hotSyncDirectory = HotSyncFolder() + "\\";
  }
  // A conduit file name no other test process registers.
  std::string ConduitName() const { return "steps" + std::to_string(GetCurrentProcessId()) + ".dll"; }
  // Registered through the stand-in's CondMgr.dll; its key below HKEY_CURRENT_USER.
  std::string RegisterConduit(const std::string& conduitPath) {
    const palm_desktop::CreatorId creator = UniqueCreator();
    EXPECT_EQ(Bind<palm_desktop::CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1),
              palm_desktop::kOk);
    EXPECT_EQ(Bind<palm_desktop::CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, conduitPath.c_str()),
              palm_desktop::kOk);
    const std::optional<palm_desktop::Conduit> conduit = palm_desktop::FindConduit(creator);
    if (!conduit) throw std::runtime_error("the conduit " + conduitPath + " was not registered");
    return conduit->key;
  }
};

TEST_F(ConduitRegistryScripts, ThePlaceholderNamesTheConduitsKey) {
  const std::string conduitKey = RegisterConduit("C:\\Palm\\" + ConduitName());
  const std::string name = platform::Utf8ToAnsi("Петров И.");
  AddScript("conduit.reg", "REGEDIT4\r\n\r\n[<INSTALL_KEY>\\Settings]\r\n\"User\"=\"" + name + "\"\r\n",
            ConduitName());
  ApplyRegistryChanges(in_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, conduitKey + "\\Settings", "User"), name);
  EXPECT_EQ(LogEntries(in_),
            (std::vector<std::string>{"Applying custom registry changes", "Adding custom registry entries",
                                      "launching regedit", "deleting temp reg file"}));
  EXPECT_FALSE(platform::FileExists(TemporaryScript()));
}

TEST_F(ConduitRegistryScripts, AScriptSavedAsUtf16) {
  const std::string conduitKey = RegisterConduit("C:\\Palm\\" + ConduitName());
  AddScript("unicode.reg",
            Utf16("Windows Registry Editor Version 5.00\r\n\r\n[<Install_Key>\\Имя]\r\n\"Агент\"=\"Вентара\"\r\n"),
            ConduitName());
  ApplyRegistryChanges(in_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, conduitKey + "\\" + platform::Utf8ToAnsi("Имя"), platform::Utf8ToAnsi("Агент")),
            platform::Utf8ToAnsi("Вентара"));
}

TEST_F(ConduitRegistryScripts, AnUnregisteredConduitLeavesTheCurrentUsersRoot) {
  AddScript("unregistered.reg", "REGEDIT4\r\n\r\n[<INSTALL_KEY>\\" + key_ + "\\Unregistered]\r\n\"Where\"=\"root\"\r\n",
            "never" + ConduitName());
  ApplyRegistryChanges(in_);
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_ + "\\Unregistered", "Where"), "root");
}

TEST_F(ConduitRegistryScripts, WithoutTheConduitManagersKeyNothingIsImported) {
  // A HotSync folder without InstAide.dll cannot tell where the conduits
  // are registered: the step ends before the script is imported anywhere.
  in_.hotSyncDirectory = temp_.Path() + "\\No Palm Desktop";
  AddScript("conduit.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key_ + "]\r\n\"Imported\"=\"yes\"\r\n",
            ConduitName());
  try {
    ApplyRegistryChanges(in_);
    FAIL() << "no failure";
  } catch (const EConduitRegistryError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Problem Finding Registry Key"), std::string::npos) << message;
    EXPECT_NE(message.find(in_.hotSyncDirectory + "\\InstAide.dll"), std::string::npos) << message;
  }
  EXPECT_EQ(RegistryText(HKEY_CURRENT_USER, key_, "Imported"), std::nullopt);
}

}  // namespace
}  // namespace installer
