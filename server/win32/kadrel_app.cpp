#include "server/win32/kadrel_app.h"

#include <windows.h>

namespace kadrel {

KadrelApp::KadrelApp(const std::string& programFolder)
    : window_({programFolder + "\\Kadrel.ini", programFolder + "\\Kadrel.log"}, windowHost_, server_) {}

bool KadrelApp::Start(int show) { return window_.Create(show); }

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

}  // namespace kadrel
