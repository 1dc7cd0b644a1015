#pragma once
// Corvane.exe from its command line to its exit code: the rights check, the
// installer object, the uninstall switch, the settings beside the program,
// the Palm Desktop libraries when the settings need them, and the
// installation. Every way the program ends early shows a message box and
// gives the failed exit code; nothing is left to the run-time's own report.
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TPalmInstaller;
class TInstallerUi;

namespace installer {

// `arguments[0]` is the program's own full path (its folder holds
// "settings.xml", its version information heads the install log); the
// rest is the command line (installer/command_options.h). ANSI texts.
int RunCorvane(const std::vector<std::string>& arguments, TInstallerUi& ui);

// The installer object for one run, with the check its creation makes: a
// read-only system folder (or `systemFolder`, for tests) shows "read only"
// and then the failure box. Returns nullptr after the box when the run
// must end.
std::unique_ptr<TPalmInstaller> CreateInstaller(TInstallerUi& ui,
                                                const std::optional<std::string>& systemFolder = std::nullopt);

}  // namespace installer
