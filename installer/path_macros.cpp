/*
 * Turns macros in settings text into folders. ExpandMacros picks an ordered list of macro and
 * folder pairs for the context, and Apply runs them one after another through ReplaceIgnoringCase.
 * The order carries the meaning: forms with a backslash come before bare ones. The load-time
 * context alone gets its HotSync folder through a callback.
 */
#include "installer/path_macros.h"

#include <initializer_list>
#include <utility>

#include "platform/ascii_case.h"

namespace installer {

namespace {

std::size_t FindIgnoringCase(std::string_view text, std::string_view what, std::size_t from) {
  // Refusing an empty search text also keeps ReplaceIgnoringCase from looping forever, as its
  // position would not advance.
  if (what.empty() || text.size() < what.size()) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i)
    if (platform::EqualsIgnoringAsciiCase(text.substr(i, what.size()), what)) return i;
  return std::string_view::npos;
}

using Step = std::pair<std::string_view, const std::string*>;

// Each step searches the result of the one before, so a macro inside an inserted folder is
// replaced if a later step lists it. The steps hold pointers, so the folders must outlive the
// call.
std::string Apply(std::string text, std::initializer_list<Step> steps) {
  for (const auto& [macro, folder] : steps) text = ReplaceIgnoringCase(text, macro, WithOneTrailingBackslash(*folder));
  return text;
}

}  // namespace

std::string ReplaceIgnoringCase(std::string_view text, std::string_view what, std::string_view with) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = FindIgnoringCase(text, what, from)) != std::string_view::npos; from = at + what.size()) {
    out.append(text.substr(from, at - from));
    out.append(with);
  }
  // After a match at the very end, from equals the text's size and substr gives an empty rest.
  out.append(text.substr(from));
  return out;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view what) {
  return FindIgnoringCase(text, what, 0) != std::string_view::npos;
}

// "C:\Palm", "C:\Palm\" and "C:\Palm\/" all give "C:\Palm\"; an empty folder gives a lone
// backslash.
std::string WithOneTrailingBackslash(std::string_view folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
  return std::string(folder) + '\\';
}

std::string ExpandInstallFolderAtLoad(std::string_view text, const MacroFolders& f,
                                      const std::function<std::string()>& findHotSyncFolder) {
  std::string out = Apply(std::string(text), {{"$SYSDIR\\", &f.systemFolder},
                                              {"$WINDIR\\", &f.windowsFolder},
                                              {"$PROGFILESDIR\\", &f.programFilesFolder}});
  // The bare name is also part of the backslash form, so one test covers both and the callback
  // runs at most once.
  if (ContainsIgnoringCase(out, "$HOTSYNCDIR")) {
    const std::string hotSync = findHotSyncFolder();
    // With the folder C:\Palm, "$HOTSYNCDIR\Add" gives "C:\Palm\Add"; the bare step first would
    // give "C:\Palm\\Add".
    out = Apply(std::move(out), {{"$HOTSYNCDIR\\", &hotSync}, {"$HOTSYNCDIR", &hotSync}});
  }
  return Apply(std::move(out), {{"$SYSDIR", &f.systemFolder},
                                {"$WINDIR", &f.windowsFolder},
                                {"$PROGFILESDIR", &f.programFilesFolder}});
}

std::string ExpandMacros(std::string_view text, MacroContext context, const MacroFolders& f) {
  switch (context) {
    case MacroContext::InstallFolderAtLoad:
      // Here the HotSync folder is already known, so the callback just hands it over.
      return ExpandInstallFolderAtLoad(text, f, [&f] { return f.hotSyncFolder; });
    case MacroContext::InstallFolderAtRun:
      return Apply(std::string(text), {{"$HOTSYNCDIR\\", &f.hotSyncFolder},
                                       {"$SYSDIR\\", &f.systemFolder},
                                       {"$WINDIR\\", &f.windowsFolder},
                                       {"$PROGFILESDIR\\", &f.programFilesFolder},
                                       {"$HOTSYNCDIR", &f.hotSyncFolder},
                                       {"$SYSDIR", &f.systemFolder},
                                       {"$WINDIR", &f.windowsFolder},
                                       {"$PROGFILESDIR", &f.programFilesFolder}});
    case MacroContext::InstalledPath:
      return Apply(std::string(text), {{"$USERINSTALLDIR\\", &f.userInstallFolder},
                                       {"$HOTSYNCDIR\\", &f.hotSyncFolder},
                                       {"$SYSDIR\\", &f.systemFolder},
                                       {"$WINDIR\\", &f.windowsFolder},
                                       {"$USERINSTALLDIR", &f.userInstallFolder},
                                       {"$HOTSYNCDIR", &f.hotSyncFolder},
                                       {"$SYSDIR", &f.systemFolder},
                                       {"$WINDIR", &f.windowsFolder}});
  }
  // Reached only by a value outside the enumeration; the text comes back unchanged.
  return std::string(text);
}

std::string ExpandPalmUserFolder(std::string_view text, std::string_view userFolder) {
  // Unlike the other macros, the folder gets no backslash added: with C:\U, "$PALMUSERDIR\x" gives
  // "C:\U\x".
  return ReplaceIgnoringCase(text, "$PALMUSERDIR", userFolder);
}

bool IsPalmDeviceDestination(std::string_view text) {
  // The whole text must match, so "$PALM_DEVICE\" is not a device destination.
  return platform::EqualsIgnoringAsciiCase(text, "$PALM_DEVICE");
}

}  // namespace installer
