#pragma once
// The exchange server's settings file, "Kadrel.ini": the section CONFIG with
// the agents' folder, port, read time-out and detailed-log switch, the limits
// on peers that hold a connection without moving the exchange on (GREETING,
// IDLE), the addresses handhelds may connect from (ALLOW), the slowing of
// name guessing (GUESSES, LOCKOUT) and one address's share of the places
// (PERADDR), and the section
// LOCATION with the main window's place. A missing file or key gives the
// default.
#include <string>

#include "server/host.h"

namespace server {

inline constexpr char kSettingsFileName[] = "Kadrel.ini";

struct ServerConfig {
  static constexpr int kDefaultGreeting = 30, kLongestGreeting = 3600;
  static constexpr int kDefaultIdle = 300, kLongestIdle = 86400;
  static constexpr int kDefaultGuesses = 10, kMostGuesses = 1000;
  static constexpr int kDefaultLockout = 15, kLongestLockout = 1440;
  static constexpr int kDefaultPerAddress = 5, kMostPerAddress = 10;

  std::string path;  // as stored
  int port = 18000;
  int timeout = 1;
  bool detail = false;
  // Seconds after connect by which the greeting must be complete; 0: no limit.
  int greeting = kDefaultGreeting;
  // Seconds a connection may go without a line from the peer (or a write
  // to it getting through); 0: never cut.
  int idle = kDefaultIdle;
  std::string allow;  // as stored; AddressList reads it
  // LANGDRIVER: OEM labels received tables with the OEM page (0x26 for 866),
  // which office tools read right; ANSI, the default, with the ANSI page.
  bool oemLanguageDriver = false;
  // Greetings naming an agent without a folder from one address within ten
  // minutes before it is refused; 0 never refuses.
  int guesses = kDefaultGuesses;
  int lockout = kDefaultLockout;  // minutes such an address is refused
  int perAddress = kDefaultPerAddress;  // of the ten places, for one address
  // Lines the window keeps (LOGLINES, 1 to kMostLogLines, else the default);
  // set by hand, so the dialog never writes it.
  static constexpr int kDefaultLogLines = 10000, kMostLogLines = 100000;
  int logLines = kDefaultLogLines;
  // METRICS: the file kadreld writes its Prometheus metrics to after each
  // exchange; empty, none. Set by hand, so the dialog never writes it.
  std::string metrics{};
};

struct WindowPlacement {
  int top = 147;
  int left = 261;
  int height = 244;
  int width = 413;
};

ServerConfig ReadServerConfig(const std::string& iniPath);
// Rewrites CONFIG, keeping the rest of the file. Throws ESystemError.
void WriteServerConfig(const std::string& iniPath, const ServerConfig& config);

WindowPlacement ReadWindowPlacement(const std::string& iniPath);
void WriteWindowPlacement(const std::string& iniPath, const WindowPlacement& placement);

// The values the connection workers read, as loaded at start: PATH with a
// trailing separator unless it is empty, the time-out as a 16-bit unsigned
// number, a greeting or idle limit outside 0 to its longest as its default,
// as are GUESSES outside 0 to its most and LOCKOUT outside 1 to its longest.
RunningSettings RunningSettingsFrom(const ServerConfig& config);
// PERADDR for the listener: outside 1 to 10, its default.
int PerAddressLimitFrom(const ServerConfig& config);
// The values the workers take once the settings dialog has saved `config`:
// as at start, except that PATH always gets a trailing separator, so an
// empty one becomes a lone separator. A path that already ends with one of
// the platform's separators ('\' or '/' on Windows, '/' on Linux) keeps it
// and gets no second.
RunningSettings RunningSettingsFromDialog(const ServerConfig& config);

}  // namespace server
