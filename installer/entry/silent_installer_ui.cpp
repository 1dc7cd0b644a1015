#include "installer/entry/silent_installer_ui.h"

#include <exception>

#include "installer/corvane_types.h"

namespace installer {

std::string SilentLogLine(const std::string& text, const std::string& caption) {
  std::string line = caption.empty() ? std::string() : caption + ": ";
  bool lastWasBreak = false;
  for (char c : text) {
    const bool isBreak = c == '\r' || c == '\n';
    if (isBreak && !lastWasBreak) line += ' ';
    if (!isBreak) line += c;
    lastWasBreak = isBreak;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TBoxAnswer TSilentInstallerUi::ShowMessage(const std::string& text, const std::string& caption, TBoxIcon,
                                           TBoxButtons buttons) {
  try {
    AppendLogLine(logPath_, SilentLogLine(text, caption));
  } catch (const std::exception&) {
  }
  return buttons == TBoxButtons::Ok ? TBoxAnswer::Ok : TBoxAnswer::No;
}

}  // namespace installer
