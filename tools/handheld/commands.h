#pragma once
// The handheld tool's commands. Each returns the process exit code and
// throws Exception (or server::EConnectError) for failures the user should
// read about.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace handheld {

struct ExchangeOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 18000;
  std::string agent;  // ANSI
  std::vector<std::string> send;
  std::string receive;  // folder; empty: the tables received are only counted
  bool bye = true;
  int timeoutSeconds = 30;
  int repeat = 1;    // load only
  int parallel = 1;  // load only
};

// One exchange, telling what it did.
int Exchange(const ExchangeOptions& options, std::ostream& out);
// `parallel` handhelds at once, each running `repeat` exchanges; with more
// than one handheld each uses its own agent, the name followed by 1, 2, ...
int Load(const ExchangeOptions& options, std::ostream& out);

}  // namespace handheld
