/*
 * Plays a connection from a string: reads move read_ forward through input_, and writes collect in
 * lines_ and output_. When input runs short, Shortfall decides between a time-out and the end that
 * was set. Once that end is reported or the server closes, IsOpen is false and further reads give
 * Lost.
 */
#include "server/memory_channel.h"

#include <utility>

namespace server {

MemoryChannel::MemoryChannel(std::string peerAddress) : peerAddress_(std::move(peerAddress)) {}

void MemoryChannel::Feed(std::string_view bytes) {
  input_.append(bytes);
  starved_ = false;
}

void MemoryChannel::EndWith(ReadStatus end) {
  endSet_ = true;
  // Any status other than Lost is taken as Closed.
  end_ = end == ReadStatus::Lost ? ReadStatus::Lost : ReadStatus::Closed;
}

// Counted from the lines already written: after 2 lines, a count of 1 lets the third through and
// fails the fourth.
void MemoryChannel::FailWritesAfter(std::size_t count) { writesAllowed_ = lines_.size() + count; }

bool MemoryChannel::IsOpen() const { return !closedByServer_ && !endReported_; }

ReadStatus MemoryChannel::Shortfall() {
  if (!endSet_) {
    starved_ = true;
    return ReadStatus::TimedOut;
  }
  // The unread remainder is dropped, as the connection ends with it.
  read_ = input_.size();
  endReported_ = true;
  return end_;
}

ReadStatus MemoryChannel::ReadExact(std::size_t count, std::string& bytes) {
  bytes.clear();
  if (!IsOpen()) return ReadStatus::Lost;
  if (input_.size() - read_ < count) return Shortfall();
  bytes = input_.substr(read_, count);
  read_ += count;
  return ReadStatus::Ok;
}

ReadStatus MemoryChannel::ReadLine(int timeoutMs, std::string& line) {
  line.clear();
  lastTimeoutMs_ = timeoutMs;
  if (!IsOpen()) return ReadStatus::Lost;
  std::size_t end = input_.find('\n', read_);
  std::size_t length = (end == std::string::npos ? input_.size() : end) - read_;
  // Requiring a length above 0 keeps the look back within this line. "AB\r\n" has length 3, yields
  // "AB" and moves read_ on by 4.
  bool cr = end != std::string::npos && length > 0 && input_[end - 1] == '\r';
  // Tested before Shortfall, so an overlong line is reported even while its line feed has not
  // arrived.
  if (length - (cr ? 1 : 0) > kMaxLineLength) return ReadStatus::TooLong;
  if (end == std::string::npos) return Shortfall();
  line = input_.substr(read_, length - (cr ? 1 : 0));
  read_ = end + 1;
  return ReadStatus::Ok;
}

bool MemoryChannel::HasCompleteLine() { return IsOpen() && input_.find('\n', read_) != std::string::npos; }

bool MemoryChannel::WriteLine(std::string_view bytes) {
  if (!IsOpen() || lines_.size() >= writesAllowed_) return false;
  lines_.emplace_back(bytes);
  output_.append(bytes);
  output_ += "\r\n";
  return true;
}

void MemoryChannel::Close() { closedByServer_ = true; }

}  // namespace server
