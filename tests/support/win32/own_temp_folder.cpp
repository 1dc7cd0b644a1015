/*
 * Swaps TMP and TEMP for the given folder and has the destructor put back what each held before,
 * or remove a variable that was not set.
 */
#include "tests/support/win32/own_temp_folder.h"

#include <windows.h>

#include "platform/environment.h"

namespace testing_support {

OwnTempFolder::OwnTempFolder(const std::string& folder) {
  char path[MAX_PATH + 1] = {};
  // Asked before the loop below changes TMP, because GetTempPathA looks at that variable first.
  GetTempPathA(MAX_PATH, path);
  shared_ = path;
  while (!shared_.empty() && shared_.back() == '\\') shared_.pop_back();
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* name : {"TMP", "TEMP"}) {
    saved_.emplace_back(name, platform::GetEnvironment(name));
    platform::SetEnvironment(name, folder);
  }
}

OwnTempFolder::~OwnTempFolder() {
  for (const auto& [name, value] : saved_) value ? platform::SetEnvironment(name, *value) : platform::UnsetEnvironment(name);
}

}  // namespace testing_support
