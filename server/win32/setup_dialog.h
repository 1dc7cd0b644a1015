#pragma once
// TSetupF, the settings dialog: the agents' folder, the TCP port, the read
// time-out, the limits on peers that hold a connection (greeting, idle), the
// slowing of name guessing, one address's share of the places, the
// addresses handhelds may connect from, the detailed-log switch and the
// label of received tables (LANGDRIVER). An
// address list that cannot be read is told in a message box, and the
// dialog stays open on it.
#include <string>

#include "server/settings/server_settings.h"
#include "win32_kit/dialog.h"

namespace kadrel {

struct SetupValues {
  std::wstring path;
  int port = 18000;
  int timeoutSeconds = 1;
  bool detail = false;
  int greetingSeconds = server::ServerConfig::kDefaultGreeting;
  int idleSeconds = server::ServerConfig::kDefaultIdle;
  std::wstring allow;
  bool oemLabel = false;  // LANGDRIVER=OEM
  int guesses = server::ServerConfig::kDefaultGuesses;
  int lockoutMinutes = server::ServerConfig::kDefaultLockout;
  int perAddress = server::ServerConfig::kDefaultPerAddress;
};

// Between the dialog's values and CONFIG in Kadrel.ini.
SetupValues SetupValuesFrom(const server::ServerConfig& config);
server::ServerConfig ConfigFrom(const SetupValues& values);

class TSetupF : public win32_kit::Dialog {
public:
  explicit TSetupF(const SetupValues& initial);
  // Shows the dialog modally; true when it was closed with "Сохранить".
  bool Run(HWND owner);
  const SetupValues& Values() const { return values_; }

private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void BrowseForFolder();
  // False, after telling the operator why, when ALLOW cannot be read.
  bool AllowListIsReadable();
  // The number typed in a field, held to [low, high]; `fallback` when none is there.
  int NumberIn(int id, int low, int high, int fallback) const;

  SetupValues values_;
};

}  // namespace kadrel
