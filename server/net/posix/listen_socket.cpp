/*
 * Turns on address reuse; a failure left in `error` stops the bind.
 */
#include "server/net/listen_socket.h"

namespace server {

void PrepareListenSocket(asio::ip::tcp::acceptor& socket, asio::error_code& error) {
  socket.set_option(asio::socket_base::reuse_address(true), error);
}

}  // namespace server
