#include "palm/file_io.h"

#include "platform/exception.h"
#include "platform/file.h"
#include "platform/rename.h"

namespace palm {

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

void ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  platform::File file(path, platform::File::Mode::OpenExisting);
  bytes.resize(static_cast<std::size_t>(file.Size()));
  bytes.resize(file.ReadAt(0, bytes.data(), bytes.size()));
  file.Close();
}

std::string ReadFileFrom(const std::string& path, std::uint64_t offset) {
  if (!platform::FileExists(path)) return {};
  platform::File file(path, platform::File::Mode::OpenExisting);
  const std::uint64_t size = file.Size();
  // Also keeps the unsigned subtraction below from wrapping round when the file is shorter than
  // the offset.
  if (size <= offset) return {};
  std::string bytes(static_cast<std::size_t>(size - offset), '\0');
  bytes.resize(file.ReadAt(offset, bytes.data(), bytes.size()));
  file.Close();
  return bytes;
}

std::uint64_t FileSizeOrZero(const std::string& path) {
  if (!platform::FileExists(path)) return 0;
  platform::File file(path, platform::File::Mode::OpenExisting);
  return file.Size();
}

void ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes) {
  platform::ReplaceFileContent(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AppendToFile(const std::string& path, std::string_view bytes) {
  platform::File file(path, platform::FileExists(path) ? platform::File::Mode::OpenExisting
                                                        : platform::File::Mode::CreateNew);
  // Size() is 0 for a new file, so one write serves both cases.
  file.WriteAt(file.Size(), bytes.data(), bytes.size());
  file.Close();
}

}  // namespace palm
