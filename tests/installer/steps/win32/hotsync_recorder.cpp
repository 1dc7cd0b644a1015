// Takes the place of the HotSync Manager's program in the HotSync restart
// tests: copied into a test's HotSync folder as hotsync.exe, it writes its
// command line and its process id (for the test to wait for its end before
// removing the folder) to "started.txt" beside itself, sets the named event whose
// name "started.event" beside it holds, and only then makes its message
// queue, so that whoever started it and waited for it to be ready for
// input finds the record already written.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::printf("hotsync_recorder: copied into a test HotSync folder as hotsync.exe, records its start in\n"
                "started.txt beside itself (its command line and process id) and sets the named event that started.event there names.\n");
    return 0;
  }
  char self[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder(self, length);
  folder.erase(folder.find_last_of('\\') + 1);
  FILE* out = std::fopen((folder + "started.txt").c_str(), "wb");
  if (!out) return 91;
  std::fprintf(out, "%s\n%lu\n", GetCommandLineA(), GetCurrentProcessId());
  std::fclose(out);
  std::ifstream eventFile(folder + "started.event");
  std::string eventName;
  if (std::getline(eventFile, eventName)) {
    if (HANDLE started = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName.c_str())) {
      SetEvent(started);
      CloseHandle(started);
    }
  }
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  return 0;
}
