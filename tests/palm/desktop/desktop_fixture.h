#pragma once
// A Palm Desktop stand-in of the test's own: its own state key (the
// environment variable the libraries read), its own HotSync folder, and the
// libraries loaded from that folder by name, as the installer loads them.
// Everything is removed when the test ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palm/desktop/desktop_state.h"
#include "tests/support/temp_dir.h"

namespace desktop_testing {

class DesktopTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Sets up the stand-in with these users in the test's folder.
  void MakeDesktop(std::vector<palm_desktop::User> users,
                   palm_desktop::Variant variant = palm_desktop::Variant::Current);
  std::string HotSyncFolder() const { return folder_; }

  // The library from the HotSync folder (loaded once, released at the end).
  HMODULE Library(const std::string& name);
  void Unload(const std::string& name);
  // The export, or a failed assertion naming it.
  template <class Call>
  Call Bind(const std::string& library, const char* name) {
    FARPROC address = GetProcAddress(Library(library), name);
    EXPECT_NE(address, nullptr) << name << " is not exported by " << library;
    return reinterpret_cast<Call>(reinterpret_cast<void*>(address));
  }

  // A creator ID no other test process uses.
  palm_desktop::CreatorId UniqueCreator();
  // A file of the test's own with a little content.
  std::string MakeFile(const std::string& name, const std::string& content);

  testing_support::TempDir temp_;

private:
  std::string folder_;
  std::vector<std::pair<std::string, HMODULE>> libraries_;
  std::vector<palm_desktop::CreatorId> creators_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace desktop_testing
