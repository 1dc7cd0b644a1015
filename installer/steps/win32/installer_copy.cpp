#include "installer/steps/win32/installer_copy.h"

#include <windows.h>

#include "installer/corvane_types.h"
#include "installer/path_macros.h"
#include "installer/system/win32/system_folders.h"
#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

std::string InstallerProgramPath(const TPalmInstaller& in) {
  if (!in.installerPath.empty()) return in.installerPath;
  char path[MAX_PATH + 1];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) {
    const int code = static_cast<int>(GetLastError());
    throw ESystemError("Cannot find the installer's own file: " + platform::SystemErrorText(code), code);
  }
  return std::string(path, n);
}

std::string InstallerCopyPath(const TPalmInstaller& in) {
  const std::string program = InstallerProgramPath(in);
  const std::size_t cut = program.find_last_of("\\/:");
  return WithOneTrailingBackslash(GetSystemFolder()) + (cut == std::string::npos ? program : program.substr(cut + 1));
}

}  // namespace installer
