// Corvane.exe: a thin host over RunCorvane, which the tests also call.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "installer/entry/win32/corvane_entry.h"
#include "installer/entry/win32/windows_installer_ui.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The wizard's controls: progress bar, tree, list and the standard ones.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The settings and the uninstall record are read through COM, on this
  // thread, for the whole run.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::vector<std::string> arguments;
  // The program's own full path, whatever the command line calls it.
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  arguments.emplace_back(path, length);
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);

  installer::TWindowsInstallerUi ui;
  const int code = installer::RunCorvane(arguments, ui);
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
