/* Holds a Wine session open until told to stop.
     keeper          wait for the stop event (run detached)
     keeper ready    exit 0 once a keeper is running, 1 after 60 s
     keeper stop     tell the running keeper to end */
#include <string.h>
#include <windows.h>

static const char kStopEvent[] = "VentaraTestKeeperStop";

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "ready") == 0) {
    for (int i = 0; i < 600; ++i) {
      HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, kStopEvent);
      if (h) {
        CloseHandle(h);
        return 0;
      }
      Sleep(100);
    }
    return 1;
  }
  if (argc > 1 && strcmp(argv[1], "stop") == 0) {
    HANDLE h = OpenEventA(EVENT_MODIFY_STATE, FALSE, kStopEvent);
    if (!h) return 0;
    SetEvent(h);
    CloseHandle(h);
    return 0;
  }
  HANDLE stop = CreateEventA(NULL, TRUE, FALSE, kStopEvent);
  if (!stop) return 1;
  WaitForSingleObject(stop, INFINITE);
  CloseHandle(stop);
  return 0;
}
