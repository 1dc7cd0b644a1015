/*
 * Replaces folder macros in three rounds: the forms with a backslash, then the HotSync folder if
 * still named, then the bare forms. Each round works on the previous one's result.
 */
#include "installer/load_time_expansion.h"

#include "platform/ascii_case.h"

std::string ReplaceAllIgnoringCase(const std::string& text, const std::string& macro, const std::string& value) {
  // An empty macro would match at every position without advancing, and the loop would never end.
  if (macro.empty()) return text;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= macro.size() &&
        platform::EqualsIgnoringAsciiCase(std::string_view(text).substr(i, macro.size()), macro)) {
      // The inserted value goes straight to the output and is not searched again within this call.
      out += value;
      i += macro.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// An empty folder, or one made only of separators, becomes a single backslash.
std::string WithOneBackslash(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder + '\\';
}

std::string ExpandInstallationFolderAtLoad(const std::string& text, const TLoadFolders& folders,
                                           const std::function<std::string()>& hotSyncFolder) {
  const std::string system = WithOneBackslash(folders.system);
  const std::string windows = WithOneBackslash(folders.windows);
  const std::string programFiles = WithOneBackslash(folders.programFiles);
  std::string out = ReplaceAllIgnoringCase(text, "$SYSDIR\\", system);
  out = ReplaceAllIgnoringCase(out, "$WINDIR\\", windows);
  out = ReplaceAllIgnoringCase(out, "$PROGFILESDIR\\", programFiles);
  // The upper-case copy serves only the search; replacement works on the original, whose letter
  // case is kept.
  std::string upper = out;
  for (char& c : upper) c = platform::AsciiUpper(c);
  if (upper.find("$HOTSYNCDIR") != std::string::npos) {
    const std::string hotSync = WithOneBackslash(hotSyncFolder());
    out = ReplaceAllIgnoringCase(out, "$HOTSYNCDIR\\", hotSync);
    // Must follow the backslash form, or "$HOTSYNCDIR\x" would get two backslashes.
    out = ReplaceAllIgnoringCase(out, "$HOTSYNCDIR", hotSync);
  }
  out = ReplaceAllIgnoringCase(out, "$SYSDIR", system);
  out = ReplaceAllIgnoringCase(out, "$WINDIR", windows);
  out = ReplaceAllIgnoringCase(out, "$PROGFILESDIR", programFiles);
  return out;
}
