#pragma once
// The folder macros of the settings document ("$SYSDIR", "$HOTSYNCDIR" ...)
// and their replacement by the folders of the machine the installer runs on.
// Every macro becomes its folder written with exactly one trailing
// backslash; matching ignores letter case and replaces every occurrence.
// Each context replaces the macros written with a following backslash
// first, then the same macros without it, so that "$SYSDIR\x" never gives a
// doubled backslash and "$SYSDIR" at the end of a path still gives a
// trailing one. A macro a context does not list stays in the text.
#include <functional>
#include <string>
#include <string_view>

namespace installer {

// The folder values the macros stand for, as the caller found them (with or
// without a trailing backslash).
struct MacroFolders {
  std::string systemFolder;        // $SYSDIR
  std::string windowsFolder;       // $WINDIR
  std::string programFilesFolder;  // $PROGFILESDIR
  std::string hotSyncFolder;       // $HOTSYNCDIR
  std::string userInstallFolder;   // $USERINSTALLDIR
};

enum class MacroContext {
  // The installation folder as the settings are read: $SYSDIR, $WINDIR,
  // $PROGFILESDIR and, only when the text names it, $HOTSYNCDIR.
  InstallFolderAtLoad,
  // The installation folder once more as the installation run starts:
  // $HOTSYNCDIR, $SYSDIR, $WINDIR, $PROGFILESDIR.
  InstallFolderAtRun,
  // File destinations, shortcut working folders and icons, the Java conduit
  // class path, folders of programs run afterwards: $USERINSTALLDIR,
  // $HOTSYNCDIR, $SYSDIR, $WINDIR ($PROGFILESDIR is not one of them).
  InstalledPath,
};

std::string ExpandMacros(std::string_view text, MacroContext context, const MacroFolders& folders);

// The load-time expansion of the installation folder, asking for the
// HotSync folder only when the text names "$HOTSYNCDIR" (finding it means
// loading the Conduit Manager library); `folders.hotSyncFolder` is unused.
std::string ExpandInstallFolderAtLoad(std::string_view text, const MacroFolders& folders,
                                      const std::function<std::string()>& findHotSyncFolder);

// Replaces every "$PALMUSERDIR" (any letter case) by one user's Palm
// Desktop folder, as given.
std::string ExpandPalmUserFolder(std::string_view text, std::string_view userFolder);

// True when `text` equals "$PALM_DEVICE" in any letter case: the file goes
// to the handheld rather than to a folder.
bool IsPalmDeviceDestination(std::string_view text);

// Every occurrence of `what` in `text`, ASCII letter case ignored, replaced
// by `with`; the replacement text is not searched again.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view what, std::string_view with);
bool ContainsIgnoringCase(std::string_view text, std::string_view what);

// The folder with its trailing separators (backslashes, and the forward
// slashes Windows also takes) replaced by exactly one backslash.
std::string WithOneTrailingBackslash(std::string_view folder);

}  // namespace installer
