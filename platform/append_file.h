#pragma once
// A file that is only ever added to: every write lands at its end, also
// while another program appends to the same file, and others may read it
// meanwhile. Failures come back as the system's error codes, not as
// exceptions: a log goes on when its file refuses a line.
#include <cstddef>
#include <string>

namespace platform {

class AppendFile {
public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // 0 when the file is open, else the system's error code. A missing file
  // is made only with `create`.
  int Open(const std::string& path, bool create);
  bool IsOpen() const;
  // 0 when every byte went out, else the system's error code; `written`
  // says how many went out before it.
  int Write(const char* data, std::size_t size, std::size_t& written);
  void Close();

private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// 0 when the file could be appended to: it is there and writable, or it is
// missing from a folder where it could be made (nothing is made). Else the
// system's error code.
int ProbeAppendable(const std::string& path);

}  // namespace platform
