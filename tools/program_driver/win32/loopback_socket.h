#pragma once
// The handheld's end of a connection to a server under test on 127.0.0.1,
// as plain Winsock (WSAStartup is the caller's), and a port to give the
// server when a test starts it as a program of its own.
#include <winsock2.h>

namespace program_driver {

// A port that was free a moment ago on 127.0.0.1.
int FreeLoopbackPort();

// A socket connected to the port; INVALID_SOCKET when nothing listens there.
SOCKET ConnectToLoopback(int port);

// Closes the socket with a reset, as a connection lost on the way ends,
// rather than the orderly close a handheld that stops talking gives.
void CloseWithReset(SOCKET s);

}  // namespace program_driver
