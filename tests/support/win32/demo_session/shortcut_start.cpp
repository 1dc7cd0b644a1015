/*
 * Starts a program from a shortcut in two stages: the link's parts are read through the shell's
 * COM object, then passed to CreateProcessW. The start counts as done only once a window is
 * visible, so a program that ends early or shows nothing gives 1. The program itself is left
 * running.
 */
#include "tests/support/win32/demo_session/shortcut_start.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/win32/demo_session/session_text.h"
#include "tests/support/win32/demo_session/top_windows.h"

namespace demo_session {

namespace {

struct Link {
  std::wstring target, arguments, workingFolder;
};

Link ReadLink(const std::wstring& file) {
  // COM is needed only while the link is read. Each successful start is matched by the
  // CoUninitialize below, and the errors about the link are thrown only after it.
  if (FAILED(CoInitialize(nullptr))) throw std::runtime_error("COM cannot start");
  IShellLinkW* shellLink = nullptr;
  IPersistFile* persist = nullptr;
  Link link;
  bool loaded = false;
  // The steps stop at the first failure. Both pointers start as null, so the clean-up releases
  // just what was obtained.
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shellLink))) &&
      SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
      SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
    wchar_t text[MAX_PATH + 1] = {};
    if (SUCCEEDED(shellLink->GetPath(text, MAX_PATH, nullptr, 0))) link.target = text;
    // Cleared between calls, so that one field's text cannot be taken for the next one's.
    text[0] = L'\0';
    if (SUCCEEDED(shellLink->GetArguments(text, MAX_PATH))) link.arguments = text;
    text[0] = L'\0';
    if (SUCCEEDED(shellLink->GetWorkingDirectory(text, MAX_PATH))) link.workingFolder = text;
    loaded = true;
  }
  // The interfaces must be released before COM is shut down on this thread.
  if (persist) persist->Release();
  if (shellLink) shellLink->Release();
  CoUninitialize();
  if (!loaded) throw std::runtime_error("the shortcut \"" + Utf8(file) + "\" cannot be read");
  if (link.target.empty()) throw std::runtime_error("the shortcut \"" + Utf8(file) + "\" has no target");
  return link;
}

}  // namespace

int StartShortcut(const std::wstring& linkFile) {
  const Link link = ReadLink(linkFile);
  PrintLine("Target: " + Utf8(link.target));
  PrintLine("Arguments: " + Utf8(link.arguments));
  PrintLine("Working folder: " + Utf8(link.workingFolder));

  // The quotes keep a target with blanks as one argument: C:\My Apps\a.exe with /x becomes "C:\My
  // Apps\a.exe" /x. The link's arguments are already command-line text and are added unchanged.
  std::wstring command = L"\"" + link.target + L"\"";
  if (!link.arguments.empty()) command += L" " + link.arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer. A link
  // without a working folder passes null, and the program then inherits this tool's folder.
  if (!CreateProcessW(link.target.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      link.workingFolder.empty() ? nullptr : link.workingFolder.c_str(), &startup, &process))
    throw std::runtime_error("the target cannot be started (error " + std::to_string(GetLastError()) + ")");
  CloseHandle(process.hThread);
  // A program that ends before it shows a window did not start as it should.
  const bool shown = WaitForTopWindow(process.hProcess, process.dwProcessId, 60000);
  DWORD code = STILL_ACTIVE;
  // Must be read before the handle is closed. STILL_ACTIVE tells a program without a window from
  // one that has ended.
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  if (!shown) {
    // The temporary string behind c_str() lives until fprintf has returned.
    std::fprintf(stderr, "demo_session: the program %s\n",
                 code == STILL_ACTIVE ? "showed no window within 60 seconds"
                                      : ("ended with " + std::to_string(code) + " before it showed a window").c_str());
    return 1;
  }
  PrintLine("Started: PID " + std::to_string(process.dwProcessId));
  return 0;
}

}  // namespace demo_session
