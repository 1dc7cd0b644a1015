/*
 * Moves the settings between the ini file, plain structs and the values the workers run with.
 * Reading keeps the numbers as the file gives them, except the count of log lines, and the limits
 * are checked only when a ServerConfig is turned into RunningSettings or the per-address limit. A
 * number out of range is therefore replaced for the run but not in the struct, and a later write
 * puts it back as it was. The port, the allow-list, the log lines and the metrics file are not
 * copied into RunningSettings here.
 */
#include "server/settings/server_settings.h"

#include <cstdint>

#include "server/folder_paths.h"
#include "platform/ini_file.h"

namespace server {

using platform::IniFile;
namespace {

constexpr char kConfig[] = "CONFIG";
constexpr char kLocation[] = "LOCATION";

// Works on its own copy and shifts only the ASCII letters a to z, so the result does not depend on
// the locale: "oem" and "Oem" match. Whatever else the key holds counts as ANSI.
bool IsOem(std::string value) {
  for (char& c : value) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return value == "OEM";
}

// Both ends are accepted, and 0 too, because for the greeting, idle and guess limits 0 means "no
// limit". With a longest of 3600 and a fallback of 30, 0 and 3600 stay, while -1 and 3601 give 30.
int InRangeOr(int value, int longest, int fallback) { return value >= 0 && value <= longest ? value : fallback; }

}  // namespace

ServerConfig ReadServerConfig(const std::string& iniPath) {
  IniFile ini(iniPath);
  ServerConfig defaults;
  ServerConfig config;
  config.path = ini.ReadString(kConfig, "PATH", defaults.path);
  config.port = ini.ReadInteger(kConfig, "PORT", defaults.port);
  config.timeout = ini.ReadInteger(kConfig, "TIMEOUT", defaults.timeout);
  config.detail = ini.ReadBool(kConfig, "DETAIL", defaults.detail);
  config.greeting = ini.ReadInteger(kConfig, "GREETING", defaults.greeting);
  config.idle = ini.ReadInteger(kConfig, "IDLE", defaults.idle);
  config.allow = ini.ReadString(kConfig, "ALLOW", defaults.allow);
  config.oemLanguageDriver = IsOem(ini.ReadString(kConfig, "LANGDRIVER", "ANSI"));
  config.guesses = ini.ReadInteger(kConfig, "GUESSES", defaults.guesses);
  config.lockout = ini.ReadInteger(kConfig, "LOCKOUT", defaults.lockout);
  config.perAddress = ini.ReadInteger(kConfig, "PERADDR", defaults.perAddress);
  config.metrics = ini.ReadString(kConfig, "METRICS", defaults.metrics);
  config.logLines = ini.ReadInteger(kConfig, "LOGLINES", defaults.logLines);
  // InRangeOr would let 0 through, so the lower bound is tested here: 1 and 100000 stay, 0 and
  // 100001 become 10000.
  if (config.logLines < 1 || config.logLines > ServerConfig::kMostLogLines) config.logLines = defaults.logLines;
  return config;
}

void WriteServerConfig(const std::string& iniPath, const ServerConfig& config) {
  IniFile ini(iniPath);
  ini.WriteString(kConfig, "PATH", config.path);
  ini.WriteInteger(kConfig, "PORT", config.port);
  ini.WriteInteger(kConfig, "TIMEOUT", config.timeout);
  ini.WriteBool(kConfig, "DETAIL", config.detail);
  ini.WriteInteger(kConfig, "GREETING", config.greeting);
  ini.WriteInteger(kConfig, "IDLE", config.idle);
  ini.WriteString(kConfig, "ALLOW", config.allow);
  // The struct holds only a bool, so any other word that stood in LANGDRIVER is replaced by ANSI
  // at the next save.
  ini.WriteString(kConfig, "LANGDRIVER", config.oemLanguageDriver ? "OEM" : "ANSI");
  ini.WriteInteger(kConfig, "GUESSES", config.guesses);
  ini.WriteInteger(kConfig, "LOCKOUT", config.lockout);
  ini.WriteInteger(kConfig, "PERADDR", config.perAddress);
  ini.Save();
}

WindowPlacement ReadWindowPlacement(const std::string& iniPath) {
  IniFile ini(iniPath);
  WindowPlacement defaults;
  // The values fill the struct by position, so they must keep the order of its members. Two
  // swapped ones would still compile, as all four are int.
  return {ini.ReadInteger(kLocation, "TOP", defaults.top), ini.ReadInteger(kLocation, "LEFT", defaults.left),
          ini.ReadInteger(kLocation, "HEIGHT", defaults.height), ini.ReadInteger(kLocation, "WIDTH", defaults.width)};
}

void WriteWindowPlacement(const std::string& iniPath, const WindowPlacement& placement) {
  IniFile ini(iniPath);
  ini.WriteInteger(kLocation, "TOP", placement.top);
  ini.WriteInteger(kLocation, "LEFT", placement.left);
  ini.WriteInteger(kLocation, "HEIGHT", placement.height);
  ini.WriteInteger(kLocation, "WIDTH", placement.width);
  ini.Save();
}

RunningSettings RunningSettingsFrom(const ServerConfig& config) {
  RunningSettings settings;
  settings.path = config.path.empty() ? config.path : WithTrailingSeparator(config.path);
  // The conversion wraps modulo 65536: 65537 becomes 1.
  settings.timeoutSeconds = static_cast<std::uint16_t>(config.timeout);
  settings.detail = config.detail;
  // A limit that cannot be meant is not taken as "none": that would reopen
  // the door the limit closes.
  settings.greetingSeconds = InRangeOr(config.greeting, ServerConfig::kLongestGreeting, ServerConfig::kDefaultGreeting);
  settings.idleSeconds = InRangeOr(config.idle, ServerConfig::kLongestIdle, ServerConfig::kDefaultIdle);
  settings.oemLabel = config.oemLanguageDriver;
  settings.guesses = InRangeOr(config.guesses, ServerConfig::kMostGuesses, ServerConfig::kDefaultGuesses);
  // Minutes become seconds. 0 is sorted out before InRangeOr, which would accept it: 1440 gives
  // 86400, while 0 and 1441 both give 15 minutes, 900 seconds.
  settings.lockoutSeconds = 60 * (config.lockout >= 1 ? InRangeOr(config.lockout, ServerConfig::kLongestLockout,
                                                                   ServerConfig::kDefaultLockout)
                                                       : ServerConfig::kDefaultLockout);
  return settings;
}

int PerAddressLimitFrom(const ServerConfig& config) {
  return config.perAddress >= 1 && config.perAddress <= ServerConfig::kMostPerAddress ? config.perAddress
                                                                                       : ServerConfig::kDefaultPerAddress;
}

RunningSettings RunningSettingsFromDialog(const ServerConfig& config) {
  RunningSettings settings = RunningSettingsFrom(config);
  // Set again from the stored path, because RunningSettingsFrom leaves an empty one empty.
  settings.path = WithTrailingSeparator(config.path);
  return settings;
}

}  // namespace server
