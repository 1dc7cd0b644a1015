/* A COM server of the tests' own, built three ways:
 *   COM_SERVER_RESULT given: DllRegisterServer records its call as the DWORD
 *     value 1, named by the library's own full path, below
 *     HKEY_CURRENT_USER\Software\Ventara Tests\COM servers\<process ID>
 *     (tests side by side keep apart), and returns
 *     COM_SERVER_RESULT (a failing server records its call too, so a test
 *     sees it was asked);
 *   COM_SERVER_RESULT not given: no DllRegisterServer at all;
 *   COM_SERVER_DEPENDENCY given as well: it imports com_server_helper.dll,
 *     which Windows finds only when the server is loaded as regsvr32 loads
 *     one, with its own folder searched for what it imports. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

#ifdef COM_SERVER_DEPENDENCY
__declspec(dllimport) int ComServerHelperValue(void);
#endif

#ifdef COM_SERVER_RESULT
static HINSTANCE OwnModule(void) {
  HMODULE module = NULL;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&OwnModule, &module);
  return module;
}

__declspec(dllexport) HRESULT __stdcall DllRegisterServer(void) {
  char path[MAX_PATH + 1] = {0};
  char keyPath[96];
  HKEY key;
  DWORD one = 1;
#ifdef COM_SERVER_DEPENDENCY
  if (ComServerHelperValue() != 1) return E_UNEXPECTED;
#endif
  if (!GetModuleFileNameA(OwnModule(), path, MAX_PATH)) return E_UNEXPECTED;
  wsprintfA(keyPath, "Software\\Ventara Tests\\COM servers\\%lu", (unsigned long)GetCurrentProcessId());
  if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL) != ERROR_SUCCESS)
    return E_UNEXPECTED;
  RegSetValueExA(key, path, 0, REG_DWORD, (const BYTE*)&one, sizeof one);
  RegCloseKey(key);
  return COM_SERVER_RESULT;
}
#else
__declspec(dllexport) int __stdcall NotAServer(void) { return 0; }
#endif
