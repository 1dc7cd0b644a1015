#include "installer/steps/win32/shell_link.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "installer/corvane_types.h"
#include "installer/steps/win32/create_shortcut.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/wide_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "win32_kit/com_ptr.h"

namespace installer {
namespace {

using testing_support::TempDir;

// A link as the shell reads it back through its own link object, and the
// two fields Wine reports wrongly after loading, read from the file's
// header: the show command (offset 0x3C) and the hot key (0x40).
struct LinkContents {
  std::string path, arguments, description, workingFolder, iconPath;
  int iconIndex = 0;
  WORD hotKey = 0;
  std::uint32_t showCommand = 0;
};

LinkContents ReadLink(const std::string& file) {
  win32_kit::ComScope com;
  LinkContents read;
  win32_kit::ComPtr<IShellLinkA> link;
  win32_kit::ComPtr<IPersistFile> persist;
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.OutUntyped()), S_OK);
  if (!link) return read;
  link->QueryInterface(IID_IPersistFile, persist.OutUntyped());
  if (!persist) return read;
  EXPECT_EQ(persist->Load(platform::Wide(file).c_str(), STGM_READ), S_OK) << file;
  char text[MAX_PATH + 1] = {};
  link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  read.path = text;
  text[0] = 0;
  link->GetArguments(text, MAX_PATH);
  read.arguments = text;
  text[0] = 0;
  link->GetDescription(text, MAX_PATH);
  read.description = text;
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH);
  read.workingFolder = text;
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH, &read.iconIndex);
  read.iconPath = text;
  const std::string bytes = testing_support::ReadBytes(file);
  EXPECT_GE(bytes.size(), 0x4Cu) << "no link header in " << file;
  if (bytes.size() >= 0x4C) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    read.showCommand = byte(0x3C) | byte(0x3D) << 8 | byte(0x3E) << 16 | byte(0x3F) << 24;
    read.hotKey = static_cast<WORD>(byte(0x40) | byte(0x41) << 8);
  }
  return read;
}

// A target that exists, as an installed file does: the shell refuses to
// point a link at nothing.
std::string Target(const TempDir& temp, const std::string& name) {
  const std::string path = temp.File(name);
  testing_support::WriteBytes(path, "MZ");
  return path;
}

TShortcutSettings Shortcut(const TempDir& temp, const std::string& description) {
  TShortcutSettings s;
  s.targetPath = Target(temp, "Kadrel.exe");
  s.description = description;
  s.shortcutDirectory = temp.File("Programs\\Ventara");
  return s;
}

TEST(CreateShortcut, WritesWhatTheSettingsSay) {
  struct Case {
    const char* name;
    TWindowState state;
    std::uint8_t key, modifiers;
    const char* parameters;
    const char* workingFolder;
    const char* iconPath;
    int iconIndex;
    std::uint32_t showCommand;
    WORD hotKey;
  };
  const Case cases[] = {
      {"plain", TWindowState::Normal, 0, 0, "", "", "", 0, 1, 0},
      {"minimized with Ctrl+Alt+V", TWindowState::Minimized, 'V', kModifierCtrl | kModifierAlt, "", "", "", 0, 7,
       0x0656},
      {"maximized with Shift+F5", TWindowState::Maximized, VK_F5, kModifierShift, "", "", "", 0, 3, 0x0174},
      {"all three modifiers", TWindowState::Normal, 'K', kModifierShift | kModifierCtrl | kModifierAlt, "", "", "", 0,
       1, 0x074B},
      {"with parameters, folder and icon", TWindowState::Normal, 0, 0, "/port 18000 \"C:\\a b\"", "C:\\Ventara\\Work",
       "C:\\Ventara\\icons.dll", 2, 1, 0},
      {"icon path with index 0", TWindowState::Normal, 0, 0, "", "", "C:\\Ventara\\icons.dll", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    TShortcutSettings s = Shortcut(temp, "Ventara server");
    s.windowState = c.state;
    s.hotKey = c.key;
    s.hotKeyModifiers = c.modifiers;
    s.parameters = c.parameters;
    s.startupDirectory = c.workingFolder;
    s.iconPath = c.iconPath;
    s.iconIndex = c.iconIndex;
    CreateShortcut(s);
    const LinkContents link = ReadLink(temp.File("Programs\\Ventara\\Ventara server.lnk"));
    EXPECT_EQ(link.path, s.targetPath);
    EXPECT_EQ(link.description, "Ventara server");
    EXPECT_EQ(link.arguments, c.parameters);
    EXPECT_EQ(link.workingFolder, c.workingFolder);
    EXPECT_EQ(link.iconPath, c.iconPath);
    EXPECT_EQ(link.iconIndex, c.iconIndex);
    EXPECT_EQ(link.showCommand, c.showCommand);
    EXPECT_EQ(link.hotKey, c.hotKey);
  }
}

TEST(CreateShortcut, NamesTheLinkAfterItsDescription) {
  struct Case {
    std::string description, fileName;
  };
  const std::string russian = platform::Utf8ToAnsi("Сервер обмена - Вентара");
  const Case cases[] = {{"Ventara", "Ventara.lnk"}, {russian, russian + ".lnk"}, {"", ".lnk"}};
  for (const Case& c : cases) {
    TempDir temp;
    CreateShortcut(Shortcut(temp, c.description));
    // Joined by hand: the ANSI name must reach the file system as it is.
    const std::string file = temp.Path() + "\\Programs\\Ventara\\" + c.fileName;
    ASSERT_TRUE(platform::FileExists(file)) << platform::AnsiToUtf8(c.fileName);
    EXPECT_EQ(ReadLink(file).description, c.description);
  }
}

TEST(CreateShortcut, MakesEveryMissingFolderOfTheShortcutFolder) {
  TempDir temp;
  TShortcutSettings s = Shortcut(temp, "Ventara");
  s.shortcutDirectory = temp.File("Start Menu\\Programs\\Quillon\\Ventara\\");  // a trailing backslash too
  CreateShortcut(s);
  EXPECT_EQ(ReadLink(temp.File("Start Menu\\Programs\\Quillon\\Ventara\\Ventara.lnk")).path, s.targetPath);
}

TEST(CreateShortcut, AnExistingLinkKeepsWhatTheShortcutDoesNotSet) {
  TempDir temp;
  TShortcutSettings first = Shortcut(temp, "Ventara");
  first.parameters = "/old";
  first.startupDirectory = "C:\\Old Work";
  first.iconPath = "C:\\Old\\icons.dll";
  first.iconIndex = 3;
  first.hotKey = 'Q';
  first.hotKeyModifiers = kModifierCtrl;
  first.windowState = TWindowState::Maximized;
  CreateShortcut(first);

  struct Case {
    const char* name;
    const char* iconPath;  // set again, with index 0
    const char* parameters;
    const char* expectedIconPath;
    const char* expectedArguments;
  };
  // One link, changed by each case in turn.
  const Case cases[] = {
      {"nothing optional set", "", "", "C:\\Old\\icons.dll", "/old"},
      {"a new icon path keeps the index", "C:\\New\\icons.dll", "", "C:\\New\\icons.dll", "/old"},
      {"new parameters", "", "/new", "C:\\New\\icons.dll", "/new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TShortcutSettings again = Shortcut(temp, "Ventara");
    again.targetPath = Target(temp, "Kadrel 2.exe");
    again.iconPath = c.iconPath;
    again.parameters = c.parameters;
    CreateShortcut(again);
    const LinkContents link = ReadLink(temp.File("Programs\\Ventara\\Ventara.lnk"));
    EXPECT_EQ(link.path, again.targetPath);
    EXPECT_EQ(link.workingFolder, "C:\\Old Work");
    EXPECT_EQ(link.iconPath, c.expectedIconPath);
    EXPECT_EQ(link.iconIndex, 3);
    EXPECT_EQ(link.arguments, c.expectedArguments);
    // The hot key and the show command are always set again.
    EXPECT_EQ(link.hotKey, 0);
    EXPECT_EQ(link.showCommand, 1u);
  }
}

TEST(CreateShortcut, ATargetTheShellRefusesLeavesNoLink) {
  // The shell here answers S_FALSE for a target that does not exist; any
  // answer but success is a failure, and nothing is saved.
  TempDir temp;
  TShortcutSettings s = Shortcut(temp, "Ventara");
  s.targetPath = temp.File("never installed.exe");
  try {
    CreateShortcut(s);
    FAIL() << "no failure";
  } catch (const EShellLinkError& e) {
    EXPECT_STREQ(e.what(), "A COM Error was returned while setting the Path of the Shell Link Object");
  }
  EXPECT_FALSE(platform::FileExists(temp.File("Programs\\Ventara\\Ventara.lnk")));
}

TEST(ShellLink, ReadsTheIconOfALinkItLoaded) {
  TempDir temp;
  const std::string file = temp.File("icon.lnk");
  {
    TShellLink link(file);
    EXPECT_EQ(link.GetIconPath(), "");
    EXPECT_EQ(link.GetIconIndex(), 0);
    link.SetPath(Target(temp, "Kadrel.exe"));
    link.SetIconPath("C:\\Ventara\\icons.dll");
    link.SetIconIndex(5);
    ASSERT_TRUE(link.Save());
  }
  TShellLink loaded(file);
  EXPECT_EQ(loaded.GetIconPath(), "C:\\Ventara\\icons.dll");
  EXPECT_EQ(loaded.GetIconIndex(), 5);
}

TEST(ShellLink, SaveSaysWhenTheLinkCannotBeWritten) {
  TempDir temp;
  TShellLink link(temp.File("No Such Folder\\x.lnk"));
  link.SetPath(Target(temp, "Kadrel.exe"));
  EXPECT_FALSE(link.Save());
  EXPECT_FALSE(platform::FileExists(temp.File("No Such Folder\\x.lnk")));
}

TEST(ShellLink, AFileThatIsNoLinkIsWrittenAnew) {
  TempDir temp;
  const std::string file = temp.File("broken.lnk");
  testing_support::WriteBytes(file, "not a link at all");
  {
    TShellLink link(file);
    link.SetPath(Target(temp, "Kadrel.exe"));
    link.SetDescription("Ventara");
    ASSERT_TRUE(link.Save());
  }
  const LinkContents read = ReadLink(file);
  EXPECT_EQ(read.path, temp.File("Kadrel.exe"));
  EXPECT_EQ(read.description, "Ventara");
}

}  // namespace
}  // namespace installer
