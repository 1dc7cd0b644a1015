// kadrel-memory-bench [--exchanges N] [--records R] [--loglines L] [--every K] [--kadrel PATH]: runs the
// real Kadrel.exe (by default the one beside this program) in a folder of
// its own with the detailed log on (and LOGLINES=L, default 10 000; a
// program that knows no LOGLINES keeps every line), puts it through N exchanges over
// loopback, each uploading R records and ending with BYE, answers each
// end-of-exchange box as the operator would, and prints the program's memory
// at the start, after the exchange at which the window's log first holds
// LOGLINES lines, every K exchanges when asked, and at the end. A
// benchmark, not a test: it judges nothing.
#include <winsock2.h>

#include <windows.h>

#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/codepage.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/shared_library.h"
#include "tools/program_driver/win32/loopback_socket.h"
#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace {

// A folder of the run's own in the temporary folder, removed with what
// Kadrel left in it when the run ends.
class BenchFolder {
public:
  BenchFolder()
      : path_(platform::WithTrailingSeparator(platform::TemporaryFolder()) + "kadrel-memory-bench-" +
              std::to_string(GetCurrentProcessId())) {
    std::filesystem::remove_all(path_);
    platform::MakeDirectory(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }

private:
  std::string path_;
};

struct Options {
  int exchanges = 240;
  int records = 150;
  int logLines = 10000;  // Kadrel's default
  int every = 0;         // a sample every so many exchanges besides; 0 none
  std::string kadrel;
};

bool SendAll(SOCKET s, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    int n = send(s, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// One whole exchange: greeting, a SALEPAY table of `records` lines, BYE,
// then the server's close.
bool Exchange(int port, int records) {
  SOCKET s = program_driver::ConnectToLoopback(port);
  if (s == INVALID_SOCKET) return false;
  bool ok = SendAll(s, std::string("\x01\xFF\x05") + "Ivan1");
  char reply[4] = {};
  ok = ok && recv(s, reply, 4, MSG_WAITALL) == 4 && std::string(reply, 4) == "OK\r\n";
  if (ok) {
    std::string table = "SALEPAY\xB7" + std::to_string(records) + "\n";
    for (int id = 1; id <= records; ++id) table += std::to_string(id) + "\xB7" "7\xB7" "25.12.2006\n";
    ok = SendAll(s, table + "BYE\n");
    char rest[64];
    while (ok && recv(s, rest, sizeof rest, 0) > 0) {
    }
  }
  closesocket(s);
  return ok;
}

struct Found {
  DWORD process;
  HWND window = nullptr;
};

BOOL CALLBACK FindMain(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<Found*>(context);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[16] = L"";
  GetClassNameW(window, kind, 16);
  if (process != found->process || std::wstring(kind) != L"TMainF") return TRUE;
  found->window = window;
  return FALSE;
}

HWND LogBoxOf(DWORD process) {
  Found found{process};
  for (int i = 0; i < 1000 && !found.window; ++i) {
    EnumWindows(FindMain, reinterpret_cast<LPARAM>(&found));
    if (!found.window) Sleep(20);
  }
  return found.window ? FindWindowExW(found.window, nullptr, L"EDIT", nullptr) : nullptr;
}

int LogBoxLines(HWND box) {
  DWORD_PTR lines = 0;
  SendMessageTimeoutW(box, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 10000, &lines);
  return static_cast<int>(lines) - 1;  // the last line is the empty one after the last CR LF
}

// The window shows the log as the workers ask; a sample waits until it has
// shown everything asked so far (its line count holds still for a moment).
int SettledLogBoxLines(HWND box) {
  int lines = LogBoxLines(box);
  for (;;) {
    Sleep(300);
    int now = LogBoxLines(box);
    if (now == lines) return lines;
    lines = now;
  }
}

void PrintMemory(HANDLE process, const char* when, int exchanges, int lines) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  // Under Wine the working set is the process's resident memory and the
  // page file usage its committed private memory.
  std::printf("%-10s exchanges=%-5d window_lines=%-6d working_set_kb=%-8lu pagefile_kb=%lu\n", when, exchanges, lines,
              static_cast<unsigned long>(counters.WorkingSetSize / 1024),
              static_cast<unsigned long>(counters.PagefileUsage / 1024));
  std::fflush(stdout);
}

int Usage() {
  std::fprintf(stderr, "Usage: kadrel-memory-bench [--exchanges N] [--records R] [--loglines L] [--every K] [--kadrel PATH]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  options.kadrel = platform::ProgramFolder() + "Kadrel.exe";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--exchanges") options.exchanges = std::atoi(argv[++i]);
    else if (arg == "--records") options.records = std::atoi(argv[++i]);
    else if (arg == "--loglines") options.logLines = std::atoi(argv[++i]);
    else if (arg == "--every") options.every = std::atoi(argv[++i]);
    else if (arg == "--kadrel") options.kadrel = argv[++i];
    else return Usage();
  }
  if (options.exchanges < 1 || options.records < 1 || options.logLines < 1) return Usage();
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);

  // Kadrel keeps its files beside itself: a copy in a folder of its own.
  const BenchFolder dir;
  const std::string program = dir.File("Kadrel.exe");
  if (!CopyFileA(options.kadrel.c_str(), program.c_str(), FALSE)) {
    std::fprintf(stderr, "kadrel-memory-bench: cannot copy %s\n", options.kadrel.c_str());
    return 1;
  }
  platform::MakeDirectory(dir.File("Ivan1"));
  const int port = program_driver::FreeLoopbackPort();
  std::ofstream(dir.File("Kadrel.ini"), std::ios::binary)
      << "[CONFIG]\r\nPORT=" << port << "\r\nPATH=" << dir.Path() << "\r\nDETAIL=1\r\nTIMEOUT=1\r\nLOGLINES="
      << options.logLines << "\r\n";
  std::printf("kadrel-memory-bench: %s, %d exchanges of %d records, detailed log\n", options.kadrel.c_str(),
              options.exchanges, options.records);

  program_driver::ProgramProcess kadrel(program, {}, dir.Path());
  HWND box = LogBoxOf(kadrel.Id());
  if (!box) {
    std::fprintf(stderr, "kadrel-memory-bench: Kadrel's window did not come\n");
    return 1;
  }
  PrintMemory(kadrel.Handle(), "start", 0, SettledLogBoxLines(box));
  bool full = false;
  int failed = 0;
  int shown = 0;
  for (int n = 1; n <= options.exchanges; ++n) {
    if (!Exchange(port, options.records)) ++failed;
    program_driver::MessageBoxSeen finished = program_driver::WaitForMessageBox(kadrel.Handle(), "Вентара", 60000);
    if (!finished) {
      std::fprintf(stderr, "kadrel-memory-bench: no box after exchange %d\n", n);
      return 1;
    }
    program_driver::PressButton(finished, IDOK);
    // Full once it has held LOGLINES lines, or has let the oldest go (a burst
    // may cut the top before the count is seen at its height).
    const int lines = LogBoxLines(box);
    if (!full && (lines >= options.logLines || lines < shown)) {
      full = true;
      PrintMemory(kadrel.Handle(), "log full", n, SettledLogBoxLines(box));
    }
    shown = lines;
    if (options.every > 0 && n % options.every == 0 && n < options.exchanges)
      PrintMemory(kadrel.Handle(), "after", n, SettledLogBoxLines(box));
  }
  PrintMemory(kadrel.Handle(), "end", options.exchanges, SettledLogBoxLines(box));
  if (failed) std::printf("kadrel-memory-bench: %d exchanges failed\n", failed);

  Found main{kadrel.Id()};
  EnumWindows(FindMain, reinterpret_cast<LPARAM>(&main));
  if (main.window) PostMessageW(main.window, WM_CLOSE, 0, 0);
  kadrel.Wait(60000);
  std::printf("kadrel-memory-bench: Kadrel.log holds %llu bytes\n",
              static_cast<unsigned long long>(platform::FileSizeOf(dir.File("Kadrel.log"))));
  return failed ? 1 : 0;
}
