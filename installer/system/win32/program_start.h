#pragma once
// Starting the programs an installation runs (engine installers, regedit,
// programs run afterwards, HotSync) through the shell.
#include <string>

namespace installer {

// Starts `file` through the shell with the verb (empty for the default),
// parameters, show command (SW_...) and working folder (empty for the
// current one), without any error dialog. Then waits until the new
// process is ready for input, at most 10 000 ms. With `wait` it then waits
// for the process to end, handling this thread's window messages every
// 100 ms at least so that the installer's windows stay responsive, and
// returns its exit code; without `wait` it returns 0. Returns -1 when the
// program cannot be started.
int ExecuteProgram(const std::string& verb, const std::string& file, const std::string& parameters, bool wait,
                   int showCommand, const std::string& folder);

}  // namespace installer
