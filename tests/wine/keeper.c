/* Holds one Wine session open, so that Wine's helper processes (started by
   the first program of a session) are started once, detached from the
   output of any test, and stay for the whole run.
     keeper ensure   start a detached keeper unless one runs; return once it does
     keeper hold     the keeper itself: wait for the stop event
     keeper stop     tell the running keeper to end
   A Wine process hands its standard error on to every process it starts,
   and a helper outlives the test that started it: ctest then waits for the
   test's output to close until the test times out, though it passed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static const char kStopEvent[] = "VentaraTestKeeperStop";

static int KeeperRuns(void) {
  HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, kStopEvent);
  if (!h) return 0;
  CloseHandle(h);
  return 1;
}

/* Starts `keeper hold`, which signals `ready` (inherited) once it runs,
   and waits for that or for its end. */
static int Ensure(void) {
  if (KeeperRuns()) return 0;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, NULL, TRUE};
  HANDLE ready = CreateEventA(&inherited, TRUE, FALSE, NULL);
  if (!ready) return 1;
  char self[MAX_PATH];
  GetModuleFileNameA(NULL, self, MAX_PATH);
  char command[MAX_PATH + 48];
  snprintf(command, sizeof command, "\"%s\" hold %lu", self, (unsigned long)(ULONG_PTR)ready);
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, DETACHED_PROCESS, NULL, NULL, &startup, &process)) {
    CloseHandle(ready);
    return 1;
  }
  CloseHandle(process.hThread);
  HANDLE either[2] = {ready, process.hProcess};
  /* A keeper that ends at once found another one running. */
  const DWORD which = WaitForMultipleObjects(2, either, FALSE, 60000);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
  return which == WAIT_OBJECT_0 || KeeperRuns() ? 0 : 1;
}

static int Hold(const char* readyText) {
  /* The session's desktop first: the desktop window's process is started
     by the first program that asks for it, and that is now the keeper. */
  GetDesktopWindow();
  HANDLE stop = CreateEventA(NULL, TRUE, FALSE, kStopEvent);
  if (!stop) return 1;
  const int first = GetLastError() != ERROR_ALREADY_EXISTS;
  if (readyText) {
    HANDLE ready = (HANDLE)(ULONG_PTR)strtoul(readyText, NULL, 10);
    SetEvent(ready);
    CloseHandle(ready);
  }
  if (first) WaitForSingleObject(stop, INFINITE);
  CloseHandle(stop);
  return 0;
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
  if (strcmp(action, "hold") == 0) return Hold(argc > 2 ? argv[2] : NULL);
  fprintf(stderr, "usage: keeper ensure|hold|stop\n");
  return 2;
}
