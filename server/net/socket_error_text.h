#pragma once
// The reason a socket call failed, in the system's words: the same text the
// rest of the program gives for a failed system call. Asio's own text for a
// system error is "asio.system error" wherever the system has no message of
// its own (Wine has none for the socket codes); ours then names the code.
#include <asio/error_code.hpp>

#include <string>

#include "platform/file.h"

namespace server {

inline std::string SocketErrorText(const asio::error_code& error) {
  if (error.category() == asio::system_category()) return platform::SystemErrorText(error.value());
  return error.message();
}

}  // namespace server
