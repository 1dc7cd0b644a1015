#include "installer/steps/win32/hotsync_restart.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "installer/corvane_types.h"
#include "palm/desktop/desktop_state.h"
#include "platform/file.h"
#include "platform/shared_library.h"
#include "tests/installer/steps/win32/steps_fixture.h"
#include "tests/installer/win32/helper_process.h"
#include "tests/palm/desktop/desktop_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using install_testing::LogEntries;
using install_testing::NamedEvent;
using testing_support::TempDir;

constexpr UINT kRestartMessage = 0xBEC5;

// Runs `work` on a thread of a desktop of its own: a window looked for by
// class there is found only when the test made it, whatever windows other
// tests running at the same time have.
void OnOwnDesktop(const std::function<void()>& work) {
  static int counter = 0;
  const std::string name = "Ventara steps " + std::to_string(GetCurrentProcessId()) + " " + std::to_string(counter++);
  HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
  ASSERT_NE(desktop, nullptr);
  std::exception_ptr failure;
  bool moved = false;
  std::thread thread([&] {
    moved = SetThreadDesktop(desktop) != FALSE;
    if (!moved) return;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  thread.join();
  CloseDesktop(desktop);
  ASSERT_TRUE(moved) << "the thread did not move to its desktop";
  if (failure) std::rethrow_exception(failure);
}

LRESULT CALLBACK PlainWindow(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcA(window, message, w, l);
}

// A HotSync Manager's window as the old restart method looks for it, made
// on the calling thread (its own desktop); what was posted to it is read
// back without waiting, since a posted message is queued at once.
class KittyHawkWindow {
public:
  KittyHawkWindow() {
    WNDCLASSA kind{};
    kind.lpfnWndProc = PlainWindow;
    kind.hInstance = GetModuleHandleA(nullptr);
    kind.lpszClassName = "KittyHawk";
    RegisterClassA(&kind);  // once per process; later calls fail harmlessly
    window_ = CreateWindowA("KittyHawk", "HotSync Manager", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            kind.hInstance, nullptr);
    if (!window_) throw std::runtime_error("cannot make the KittyHawk window");
  }
  KittyHawkWindow(const KittyHawkWindow&) = delete;
  KittyHawkWindow& operator=(const KittyHawkWindow&) = delete;
  ~KittyHawkWindow() { DestroyWindow(window_); }
  // The restart messages posted to the window, as (wParam, lParam).
  std::vector<std::pair<WPARAM, LPARAM>> RestartRequests() {
    std::vector<std::pair<WPARAM, LPARAM>> got;
    MSG message;
    while (PeekMessageA(&message, window_, kRestartMessage, kRestartMessage, PM_REMOVE))
      got.emplace_back(message.wParam, message.lParam);
    return got;
  }

private:
  HWND window_;
};

// A HotSync folder holding hotsync_recorder.exe as hotsync.exe, which
// records that it was started, and a model pointing there, with its log in
// the base fixture's `temp_`.
template <class Base>
class HotSyncScene : public Base {
protected:
  ~HotSyncScene() override { WaitForHotSyncToEnd(); }
  void UseHotSyncFolder(const std::string& folder) {
    folder_ = folder;
    CreateDirectoryA(folder_.c_str(), nullptr);
    install_testing::CopyProgram(platform::ProgramFolder() + "hotsync_recorder.exe", folder_ + "\\hotsync.exe");
    testing_support::WriteBytes(folder_ + "\\started.event", started_.Name() + "\n");
    in_.hotSyncDirectory = folder_;
    install_testing::LogTo(in_, this->temp_.Path());
  }
  // A started recorder may still be ending; its folder goes only after it.
  void WaitForHotSyncToEnd() const {
    if (!HotSyncStarted()) return;
    const std::vector<std::string> record = testing_support::ReadLines(folder_ + "\\started.txt");
    if (record.size() < 2) return;
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, std::stoul(record[1]))) {
      WaitForSingleObject(process, 60000);
      CloseHandle(process);
    }
  }
  bool HotSyncStarted() const { return !folder_.empty() && platform::FileExists(folder_ + "\\started.txt"); }

  std::string folder_;
  NamedEvent started_;
  TPalmInstaller in_;
};

class WithTestFolder : public ::testing::Test {
protected:
  TempDir temp_;
};

// A HotSync folder with a blank in its path, without any Palm Desktop
// library.
class HotSyncRestart : public HotSyncScene<WithTestFolder> {
protected:
  HotSyncRestart() { UseHotSyncFolder(temp_.Path() + "\\Palm Desktop"); }
};

TEST_F(HotSyncRestart, WithoutTheLibraryOrAWindowHotSyncIsStillStarted) {
  OnOwnDesktop([&] { RestartHotSync(in_); });
  ASSERT_TRUE(started_.WaitSet()) << "hotsync.exe was not started";
  EXPECT_EQ(testing_support::ReadLines(folder_ + "\\started.txt").size(), 2u);
  EXPECT_FALSE(in_.hsApiLibrary.has_value());
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"Using old hotsync restart method", "HotSync Restarted"}));
}

TEST_F(HotSyncRestart, TheRunningManagersWindowIsAskedToRestart) {
  std::vector<std::pair<WPARAM, LPARAM>> requests;
  OnOwnDesktop([&] {
    KittyHawkWindow manager;
    RestartHotSync(in_);
    requests = manager.RestartRequests();
  });
  EXPECT_EQ(requests, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
  ASSERT_TRUE(started_.WaitSet()) << "hotsync.exe was not started";
}

TEST_F(HotSyncRestart, WithoutAHotSyncFolderOnlyTheWindowIsAsked) {
  in_.hotSyncDirectory.clear();
  std::vector<std::pair<WPARAM, LPARAM>> requests;
  OnOwnDesktop([&] {
    KittyHawkWindow manager;
    RestartHotSync(in_);
    requests = manager.RestartRequests();
  });
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_FALSE(HotSyncStarted());
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"Using old hotsync restart method", "HotSync Restarted"}));
}

// The stand-in's hsAPI.dll in the HotSync folder, with the recorder in
// place of the stand-in's hotsync.exe.
class HotSyncRestartThroughTheLibrary : public HotSyncScene<desktop_testing::DesktopTest> {
protected:
  void Make(palm_desktop::Variant variant) {
    MakeDesktop({}, variant);
    UseHotSyncFolder(HotSyncFolder());
  }
  // The HotSync folder goes with the stand-in: the recorder and the
  // library that the model keeps loaded go first.
  void TearDown() override {
    WaitForHotSyncToEnd();
    in_.hsApiLibrary.reset();
    DesktopTest::TearDown();
  }
};

TEST_F(HotSyncRestartThroughTheLibrary, AsksTheLibraryAndNothingElse) {
  Make(palm_desktop::Variant::Current);
  std::vector<std::pair<WPARAM, LPARAM>> requests;
  OnOwnDesktop([&] {
    KittyHawkWindow manager;
    RestartHotSync(in_);
    requests = manager.RestartRequests();
  });
  EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 1u);
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(in_.hsApiLibrary.has_value()) << "the library is to stay loaded";
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"restarting hotsync", "HotSync Restarted"}));
  // Had hotsync.exe been started, the start would have waited until the
  // recorder, which writes its record first, was ready for input.
  EXPECT_FALSE(HotSyncStarted());
}

TEST_F(HotSyncRestartThroughTheLibrary, ALibraryWithoutTheCallFallsBackToTheOldMethod) {
  Make(palm_desktop::Variant::NoAppStatus);
  std::vector<std::pair<WPARAM, LPARAM>> requests;
  OnOwnDesktop([&] {
    KittyHawkWindow manager;
    RestartHotSync(in_);
    requests = manager.RestartRequests();
  });
  EXPECT_EQ(palm_desktop::ReadDesktop().restartRequests, 0u);
  EXPECT_EQ(requests, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
  ASSERT_TRUE(started_.WaitSet()) << "hotsync.exe was not started";
  EXPECT_EQ(LogEntries(in_), (std::vector<std::string>{"restarting hotsync", "Using old hotsync restart method",
                                                       "HotSync Restarted"}));
}

}  // namespace
}  // namespace installer
