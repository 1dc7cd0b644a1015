/* A library registered with Windows as the uninstall tests need one: its
   registration is a value named by its own path below
   HKEY_CURRENT_USER\Software\Ventara\Tests\Servers, 1 when registered; a
   value of 2 makes DllUnregisterServer refuse, leaving it in place. */
#include <windows.h>

static HMODULE self;
static const char kServers[] = "Software\\Ventara\\Tests\\Servers";

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

static HKEY OpenServers(void) {
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kServers, 0, NULL, 0, KEY_READ | KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS)
    return NULL;
  return key;
}

HRESULT __stdcall DllRegisterServer(void) {
  char name[MAX_PATH];
  DWORD one = 1;
  HKEY key = OpenServers();
  if (!key || !GetModuleFileNameA(self, name, MAX_PATH)) return E_FAIL;
  RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  RegCloseKey(key);
  return S_OK;
}

HRESULT __stdcall DllUnregisterServer(void) {
  char name[MAX_PATH];
  DWORD value = 0, size = sizeof value;
  HRESULT result = S_OK;
  HKEY key = OpenServers();
  if (!key || !GetModuleFileNameA(self, name, MAX_PATH)) return E_FAIL;
  if (RegQueryValueExA(key, name, NULL, NULL, (BYTE*)&value, &size) == ERROR_SUCCESS && value == 2)
    result = E_FAIL;
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
  return result;
}
