/* A program the run starts in place of a conduit engine's installer: it
   writes its command line and working folder, one a line, to the file
   beside it named as itself with ".txt" for ".exe", and exits with 0. */
#include <windows.h>

#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  char path[MAX_PATH + 8] = {0};
  char folder[MAX_PATH + 1] = {0};
  DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
  FILE* out;
  (void)instance;
  (void)previous;
  (void)line;
  (void)show;
  if (length < 4) return 90;
  strcpy(path + length - 4, ".txt");
  GetCurrentDirectoryA(sizeof folder, folder);
  out = fopen(path, "wb");
  if (!out) return 91;
  fprintf(out, "%s\n%s\n", GetCommandLineA(), folder);
  fclose(out);
  return 0;
}
