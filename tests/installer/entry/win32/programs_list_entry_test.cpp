// The programs-list entry a silent installation leaves, read back value by
// value with the registry (names, kinds and contents, nothing more), and
// gone with the whole key after the removal.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>

#include "installer/corvane_types.h"
#include "installer/entry/win32/execute_installation.h"
#include "installer/steps/win32/uninstaller.h"
#include "platform/codepage.h"
#include "platform/path.h"
#include "tests/installer/settings_fixture.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::TestProduct;
using installer_test::SettingsFolder;

// Every value of the key, as "sz:<text>" or "dword:<number>".
std::map<std::string, std::string> KeyValues(const std::string& path) {
  // A key that cannot be opened gives an empty map, so a missing entry shows up in the comparison
  // as every expected value lacking.
  std::map<std::string, std::string> values;
  const win32_kit::RegistryKey key = win32_kit::RegistryKey::Open(HKEY_LOCAL_MACHINE, path, KEY_READ);
  if (!key) return values;
  // Ends at the first result other than ERROR_SUCCESS, which after the last value is
  // ERROR_NO_MORE_ITEMS.
  for (DWORD index = 0;; ++index) {
    char name[512];
    // Both sizes are set again for each value, because RegEnumValueA takes the buffer size in them
    // and overwrites it with the length found.
    DWORD nameSize = sizeof name, type = 0;
    BYTE data[4096];
    DWORD dataSize = sizeof data;
    if (RegEnumValueA(key.Get(), index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    if (type == REG_DWORD && dataSize == sizeof(DWORD)) {
      // Copied out because a byte buffer need not be aligned for a DWORD.
      DWORD number = 0;
      memcpy(&number, data, sizeof number);
      values[name] = "dword:" + std::to_string(number);
    } else if (type == REG_SZ) {
      // The stored size counts the closing null: "1.0.0" takes 6 bytes and gives 5 characters. The
      // check for zero keeps the unsigned subtraction from wrapping round.
      values[name] = "sz:" + std::string(reinterpret_cast<const char*>(data), dataSize ? dataSize - 1 : 0);
    } else {
      // Another kind is kept under its number, so a value written as REG_EXPAND_SZ reads "type 2"
      // and fails the comparison.
      values[name] = "type " + std::to_string(type);
    }
  }
  return values;
}

// Gives the local date as eight digits with leading zeros, so month 3 and day 5 end in "0305".
std::string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  wsprintfA(text, "%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

// A missing file gives 0, the same as an empty one, so the shortcut is checked to be above 0
// before its size is added.
unsigned long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST(ProgramsListEntry, EveryValueAsWindowsExpectsThemAndTheWholeKeyGoesWithTheRemoval) {
  const struct Case {
    const char* name;
    const char* extra;  // settings elements beside the product's name
    bool shortcut;
  } cases[] = {
      {"version, publisher and a shortcut", "<productVersion>1.0.0</productVersion><publisher>Вентара</publisher>",
       true},
      {"neither given, no shortcut", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProduct product;
    testing_support::TempDir target;
    const std::string folder = target.Path() + "\\Installed";
    SettingsFolder settings;
    TPalmInstaller run;
    settings.Prepare(run);
    // Placed inside the first installationFile, which is why the shortcut is later looked up in
    // installationFiles[0].
    const std::string shortcut =
        c.shortcut ? "<shortCut><description>Entry test</description></shortCut>" : std::string();
    const std::string path = settings.Write(
        "<installation><productName>" + product.Name() + "</productName>" + c.extra +
            "<silentMode>1</silentMode><defaultPCInstallationPath>" + folder +
            "</defaultPCInstallationPath><shortCutDefaults><defaultShortCutPath>" + product.Name() +
            "</defaultShortCutPath><allowUserShortcutPathPrompt>0</allowUserShortcutPathPrompt></shortCutDefaults>"
            "<installationFile><fileName>program.exe</fileName><destination>" + folder + "</destination>" + shortcut +
            "</installationFile><installationFile><fileName>readme.txt</fileName><destination>" + folder +
            "</destination></installationFile></installation>",
        {});
    // The contents matter only by length: 3000 and 1500 bytes make 4500, and without a shortcut
    // (4500 + 1023) / 1024 gives an EstimatedSize of 5, in kilobytes rounded up.
    testing_support::WriteBytes(settings.File("program.exe"), std::string(3000, 'p'));
    testing_support::WriteBytes(settings.File("readme.txt"), std::string(1500, 'r'));
    run.LoadSettings(path);
    product.Prepare(run);
    run.noRestart = true;
    run.hotSyncUsers = {{0, "Anna"}};
    RecordingUi ui;
    // The date is taken before and after the run, so an installation that passes midnight may
    // carry either one.
    const std::string before = Today();
    ASSERT_EQ(ExecuteInstallation(run, ui), TInstallationOutcome::Installed);
    const std::string after = Today();
    EXPECT_TRUE(ui.boxes.empty());

    const std::string program = folder + "\\program.exe";
    unsigned long long bytes = FileSize(program) + FileSize(folder + "\\readme.txt");
    std::string link;
    if (c.shortcut) {
      // Fatal, because the next line dereferences the shortcut.
      ASSERT_TRUE(run.installationFiles[0].shortcut);
      link = platform::WithTrailingSeparator(run.installationFiles[0].shortcut->shortcutDirectory) + "Entry test.lnk";
      ASSERT_GT(FileSize(link), 0u) << "no shortcut " << link;
      bytes += FileSize(link);
    }
    const std::string record = "\"" + product.RecordPath(0) + "\"";
    // The two commands differ in more than /silent: the program path is quoted only in the quiet
    // one, while the record path is quoted in both.
    std::map<std::string, std::string> expected = {
        {"DisplayName", "sz:" + product.Name()},
        {"UninstallString", "sz:" + product.SystemCopy() + " /u " + record},
        {"QuietUninstallString", "sz:\"" + product.SystemCopy() + "\" /u " + record + " /silent"},
        {"InstallLocation", "sz:" + folder},
        {"EstimatedSize", "dword:" + std::to_string((bytes + 1023) / 1024)},
        {"NoModify", "dword:1"},
        {"NoRepair", "dword:1"},
    };
    // The shortcut case is also the one that gives version and publisher. In the other case these
    // three values must be absent, as the maps are compared whole.
    if (c.shortcut) {
      expected["DisplayVersion"] = "sz:1.0.0";
      // The settings hold the name in UTF-8, but KeyValues reads through the ANSI registry call,
      // so the expected text is converted.
      expected["Publisher"] = "sz:" + platform::Utf8ToAnsi("Вентара");
      expected["DisplayIcon"] = "sz:" + program;
    }
    std::map<std::string, std::string> values = KeyValues(product.UninstallKey());
    // Checked apart from the rest because two dates are allowed, then erased so that the remaining
    // values can be compared exactly.
    const std::string date = values.count("InstallDate") ? values["InstallDate"] : "<none>";
    EXPECT_TRUE(date == "sz:" + before || date == "sz:" + after) << date;
    values.erase("InstallDate");
    EXPECT_EQ(values, expected);

    // A fresh installer that knows only its program path; what to remove has to come from the
    // record, not from the object that did the installing.
    TPalmInstaller player;
    player.installerPath = product.SystemCopy();
    RecordingUi removal;
    Uninstall(player, product.RecordPath(0), removal);
    EXPECT_FALSE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, product.UninstallKey()));
    EXPECT_EQ(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES);
    // The link is empty in the case without a shortcut, so there is nothing to look for.
    if (!link.empty()) {
      EXPECT_EQ(GetFileAttributesA(link.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
}

}  // namespace
}  // namespace installer
