/*
 * Asks Windows to give the port to this socket alone; the option has to be set before bind.
 */
#include "server/net/listen_socket.h"

namespace server {

void PrepareListenSocket(asio::ip::tcp::acceptor& socket, asio::error_code& error) {
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  socket.set_option(ExclusiveAddressUse(true), error);
}

}  // namespace server
