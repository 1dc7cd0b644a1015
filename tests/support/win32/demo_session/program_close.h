#pragma once
// Ending a running program as a person does: its open message boxes are
// answered with OK, then its windows are closed, and its end awaited.
#include <windows.h>

namespace demo_session {

// Prints each box answered and "Ended: <exit code>"; 0 once it ended, 1
// when it is not running or still runs after a minute.
int CloseProgram(DWORD processId);

}  // namespace demo_session
