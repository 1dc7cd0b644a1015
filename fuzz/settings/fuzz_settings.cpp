// Loads arbitrary bytes as the installer's settings document, in a folder
// that holds the files the seeds name. Every failure must come out as one
// of the loader's two exceptions, never as a crash or a read out of bounds.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/common/scratch_folder.h"
#include "installer/corvane_types.h"
#include "installer/settings_errors.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string path = fuzz_support::ScratchFolder("fuzz_settings");
    for (const char* name : {"ventcond.dll", "licence.rtf", "Ventara.prc"}) std::ofstream(path + name) << "x";
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "settings.xml";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TPalmInstaller installer;
  installer.logPath = Folder() + "qlinstall.log";
  installer.loadFolders.systemFolder = "C:\\windows\\system32";
  installer.loadFolders.windowsFolder = "C:\\windows";
  installer.loadFolders.programFilesFolder = "C:\\Program Files";
  try {
    installer.LoadSettings(path);
  } catch (const ESettingsError&) {
  } catch (const EXMLEngineError&) {
  }
  return 0;
}
