/* A COM server of the tests' own that holds an installation in the middle
 * of its files: DllRegisterServer sets the named event given in the
 * environment variable VENTARA_SERVER_READY, then serves the registering
 * thread's messages (so that the wizard's Cancel button works) until the
 * event named in VENTARA_SERVER_RELEASE is set, and returns S_OK. Without
 * those variables it returns S_OK at once. DllUnregisterServer returns
 * S_OK. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

static HANDLE OpenNamedEvent(const char* variable, DWORD access) {
  char name[256];
  DWORD length = GetEnvironmentVariableA(variable, name, sizeof name);
  if (length == 0 || length >= sizeof name) return NULL;
  return OpenEventA(access, FALSE, name);
}

__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) {
  HANDLE ready = OpenNamedEvent("VENTARA_SERVER_READY", EVENT_MODIFY_STATE);
  HANDLE release = OpenNamedEvent("VENTARA_SERVER_RELEASE", SYNCHRONIZE);
  if (ready && release) {
    SetEvent(ready);
    for (;;) {
      DWORD woken = MsgWaitForMultipleObjects(1, &release, FALSE, 120000, QS_ALLINPUT);
      MSG message;
      if (woken != WAIT_OBJECT_0 + 1) break;
      while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
  }
  if (ready) CloseHandle(ready);
  if (release) CloseHandle(release);
  return S_OK;
}

__declspec(dllexport) HRESULT __stdcall DllUnregisterServer(void) { return S_OK; }
