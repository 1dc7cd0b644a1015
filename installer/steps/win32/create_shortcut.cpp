#include "installer/steps/win32/create_shortcut.h"

#include <windows.h>

#include "installer/corvane_types.h"
#include "installer/steps/win32/shell_link.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"

namespace installer {

namespace {

int ShowCommandFor(TWindowState state) {
  switch (state) {
    case TWindowState::Minimized: return SW_SHOWMINNOACTIVE;
    case TWindowState::Maximized: return SW_SHOWMAXIMIZED;
    case TWindowState::Normal: break;
  }
  return SW_SHOWNORMAL;
}

std::uint8_t ShellModifiers(std::uint8_t modifiers) {
  std::uint8_t flags = 0;
  if (modifiers & kModifierShift) flags |= HOTKEYF_SHIFT;
  if (modifiers & kModifierCtrl) flags |= HOTKEYF_CONTROL;
  if (modifiers & kModifierAlt) flags |= HOTKEYF_ALT;
  return flags;
}

}  // namespace

void CreateShortcut(const TShortcutSettings& shortcut) {
  if (!platform::DirectoryExists(shortcut.shortcutDirectory)) platform::MakeDirectories(shortcut.shortcutDirectory);
  TShellLink link(platform::WithTrailingSeparator(shortcut.shortcutDirectory) + shortcut.description + ".lnk");
  link.SetDescription(shortcut.description);
  link.SetPath(shortcut.targetPath);
  // Empty parameters leave a loaded link's arguments alone, as the other
  // optional settings do.
  if (!shortcut.parameters.empty()) link.SetArguments(shortcut.parameters);
  link.SetHotKey(shortcut.hotKey, ShellModifiers(shortcut.hotKeyModifiers));
  link.SetShowCommand(ShowCommandFor(shortcut.windowState));
  if (!shortcut.startupDirectory.empty()) link.SetWorkingDirectory(shortcut.startupDirectory);
  if (!shortcut.iconPath.empty()) link.SetIconPath(shortcut.iconPath);
  if (shortcut.iconIndex != 0) link.SetIconIndex(shortcut.iconIndex);
  link.Save();
}

}  // namespace installer
