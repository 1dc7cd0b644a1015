/* Holds one Wine session open, so that Wine's helper processes (started by
   the first program of a session) are started once, detached from the
   output of any test, and stay for the whole run.
     keeper ensure   start a detached keeper unless one runs; return once it does
     keeper hold     the keeper itself: wait for the stop event
     keeper stop     tell the running keeper to end */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static const char kStopEvent[] = "VentaraTestKeeperStop";

static int KeeperRuns(void) {
  HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, kStopEvent);
  if (!h) return 0;
  CloseHandle(h);
  return 1;
}

static int Ensure(void) {
  if (KeeperRuns()) return 0;
  char self[MAX_PATH];
  GetModuleFileNameA(NULL, self, MAX_PATH);
  char command[MAX_PATH + 16];
  snprintf(command, sizeof command, "\"%s\" hold", self);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, command, NULL, NULL, FALSE, DETACHED_PROCESS, NULL, NULL, &startup, &process)) return 1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int i = 0; i < 600; ++i) {
    if (KeeperRuns()) return 0;
    Sleep(50);
  }
  return 1;
}

int main(int argc, char** argv) {
  const char* action = argc > 1 ? argv[1] : "";
  if (strcmp(action, "ensure") == 0) return Ensure();
  if (strcmp(action, "stop") == 0) {
    HANDLE h = OpenEventA(EVENT_MODIFY_STATE, FALSE, kStopEvent);
    if (h) {
      SetEvent(h);
      CloseHandle(h);
    }
    return 0;
  }
  if (strcmp(action, "hold") == 0) {
    HANDLE stop = CreateEventA(NULL, TRUE, FALSE, kStopEvent);
    if (!stop) return 1;
    if (GetLastError() != ERROR_ALREADY_EXISTS) WaitForSingleObject(stop, INFINITE);
    CloseHandle(stop);
    return 0;
  }
  fprintf(stderr, "usage: keeper ensure|hold|stop\n");
  return 2;
}
