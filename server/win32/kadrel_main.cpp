// Kadrel.exe: the exchange server with its window.
#include <windows.h>

#include <commctrl.h>

#include "platform/exception.h"
#include "platform/shared_library.h"
#include "server/win32/kadrel_app.h"
#include "win32_kit/handles.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  // One copy only: the first copy's wait resets the event, so every later
  // copy's wait fails while it runs, and that copy ends showing nothing.
  win32_kit::KernelHandle running(CreateEventW(nullptr, FALSE, TRUE, L"CHECKEXIST_ KADREL"));
  if (!running || WaitForSingleObject(running.Get(), 10) != WAIT_OBJECT_0) return 0;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  std::string folder;
  try {
    folder = platform::ProgramFolder();
  } catch (const Exception& e) {
    MessageBoxA(nullptr, e.what(), "Kadrel", MB_OK | MB_ICONERROR);
    return 1;
  }
  kadrel::KadrelApp app(folder);
  if (!app.Start(show)) return 1;
  return kadrel::TMainF::RunMessageLoop();
}
