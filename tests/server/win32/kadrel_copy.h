#pragma once
// Kadrel.exe copied into a test's folder, as the program keeps its files
// beside itself; KADREL_EXE names the built program.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <windows.h>

#include <string>

#include "platform/wide_text.h"
#include "tests/server/win32/window_driver.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tools/program_driver/win32/loopback_socket.h"

namespace testing_support {

// A copy of the program in `dir`, listening on a free loopback port for the
// agents in `dir`; the port.
inline int PutKadrelIn(const TempDir& dir) {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  std::wstring exe = platform::Wide(dir.File("Kadrel.exe"));
  EXPECT_TRUE(CopyFileW(WinePath(KADREL_EXE).c_str(), exe.c_str(), FALSE));
  const int port = program_driver::FreeLoopbackPort();
  WriteBytes(dir.File("Kadrel.ini"), "[CONFIG]\r\nPORT=" + std::to_string(port) + "\r\nPATH=" + dir.Path() + "\r\n");
  return port;
}

}  // namespace testing_support
