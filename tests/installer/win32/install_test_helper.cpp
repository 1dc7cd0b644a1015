// A small program the installer tests start as a separate process, in one
// of three parts:
//   record FILE CODE EVENT ARGS...  writes its command line, its working
//       folder and each argument (one a line) to FILE, sets the named EVENT
//       unless it is "-", and exits with CODE;
//   hold FILE READY RELEASE  keeps FILE open (others may read it), sets the
//       named event READY, and closes the file when RELEASE is set;
//   ask WINDOW EVENT  posts message WM_APP to the window whose handle is
//       given in decimal, then waits for the window's owner to set the
//       named EVENT: exits with 42 when it does, 99 when a minute passes.
// It is a windowed program, so that it is started as the installer starts
// the programs it runs; it makes its message queue at once, which tells
// the one who started it that it is ready for input.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Record(int argc, char** argv) {
  if (argc < 5) return 90;
  FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 91;
  char folder[MAX_PATH + 1] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  std::fprintf(out, "%s\n%s\n", GetCommandLineA(), folder);
  for (int i = 5; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  if (std::strcmp(argv[4], "-") != 0) {
    HANDLE done = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[4]);
    if (!done) return 92;
    SetEvent(done);
    CloseHandle(done);
  }
  return std::atoi(argv[3]);
}

int Hold(int argc, char** argv) {
  if (argc < 5) return 90;
  HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[4]);
  if (file == INVALID_HANDLE_VALUE || !ready || !release) return 91;
  SetEvent(ready);
  // Its message queue served while it holds, so that it counts as ready
  // for input to whoever started it and waits for it.
  const DWORD deadline = GetTickCount() + 120000;
  DWORD waited = WAIT_TIMEOUT;
  for (;;) {
    const DWORD now = GetTickCount();
    if (static_cast<int>(deadline - now) <= 0) break;
    waited = MsgWaitForMultipleObjects(1, &release, FALSE, deadline - now, QS_ALLINPUT);
    if (waited != WAIT_OBJECT_0 + 1) break;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  CloseHandle(file);
  return waited == WAIT_OBJECT_0 ? 0 : 93;
}

int Ask(int argc, char** argv) {
  if (argc < 4) return 90;
  const HWND window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(argv[2], nullptr, 10)));
  HANDLE answered = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
  if (!answered || !PostMessageA(window, WM_APP, 0, 0)) return 91;
  // Waiting as a windowed program waits, with its message queue served, so
  // that it counts as ready for input.
  const DWORD deadline = GetTickCount() + 60000;
  for (;;) {
    const DWORD now = GetTickCount();
    if (static_cast<int>(deadline - now) <= 0) return 99;
    const DWORD woken = MsgWaitForMultipleObjects(1, &answered, FALSE, deadline - now, QS_ALLINPUT);
    if (woken == WAIT_OBJECT_0) return 42;
    if (woken != WAIT_OBJECT_0 + 1) return 99;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
  if (argc < 2) return 90;
  const std::string part = argv[1];
  if (part == "record") return Record(argc, argv);
  if (part == "hold") return Hold(argc, argv);
  if (part == "ask") return Ask(argc, argv);
  return 90;
}
