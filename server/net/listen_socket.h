#pragma once
// What the listening socket is told before it binds; the systems differ.
// Windows lets a second program bind a port that is already listened on
// unless the socket asks for the port alone. Linux refuses a restarted
// server its port while old connections linger in TIME_WAIT unless the
// socket allows reuse.
#include <asio.hpp>

namespace server {

void PrepareListenSocket(asio::ip::tcp::acceptor& socket, asio::error_code& error);

}  // namespace server
