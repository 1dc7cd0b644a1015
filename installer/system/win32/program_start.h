#pragma once
// Starting the programs an installation runs (engine installers, regedit,
// programs run afterwards, HotSync) through the shell.
#include <functional>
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

// Returned when `keepWaiting` ended the wait: the program goes on running.
inline constexpr int kStoppedWaiting = -2;

// The same, waiting, and asking `keepWaiting` at each wake (after this
// thread's messages are handled) whether to wait on; false ends the wait
// at once, without ending the program.
int ExecuteProgram(const std::string& verb, const std::string& file, const std::string& parameters, int showCommand,
                   const std::string& folder, const std::function<bool()>& keepWaiting);

}  // namespace installer
