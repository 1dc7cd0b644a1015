#pragma once
// What the exchange core asks of the program that hosts it: the window on
// Windows, the daemon on Linux. All texts are in the ANSI code page (1251).
#include <string>

#include "server/exchanges/exchange_record.h"

namespace server {

struct RunningSettings {
  std::string path;        // agents' work folder, with a trailing separator once set
  int timeoutSeconds = 1;  // line read time-out, 0..15
  bool detail = false;     // detailed log
  int greetingSeconds = 30;  // the greeting must be complete this long after connect; 0: no limit
  int idleSeconds = 300;     // a peer silent this long is cut off; 0: never
  bool oemLabel = false;     // received tables labelled with the OEM page (LANGDRIVER=OEM)
  int guesses = 10;          // unknown agent names from one address before it is refused; 0: never
  int lockoutSeconds = 15 * 60;  // how long such an address is refused
};

// Why a connection was closed unread, nothing sent.
enum class RefusalReason {
  AllowList,       // the address is outside ALLOW
  LockedOut,       // the address is locked out for guessing agent names
  AllPlacesTaken,  // every place is held
  AddressShare,    // the address holds its PERADDR places already
};

class Host {
public:
  virtual ~Host() = default;

  // A log line; the host puts the date and time in front.
  virtual void AddLogLine(const std::string& line) = 0;
  virtual void ShowTrayBalloon(const std::string& text) = 0;
  // The main-menu items "Параметры" and "Соединение".
  virtual void EnableParametersMenu(bool enabled) = 0;
  virtual void EnableConnectionMenu(bool enabled) = 0;
  // The information box at a graceful end; returns when the operator closes
  // it. Only the calling worker waits.
  virtual void ShowExchangeFinished(const std::string& agentName) = 0;
  // True when ShowExchangeFinished waits for the operator: the worker then
  // still counts as a connection while it waits.
  virtual bool ExchangeFinishedWaits() { return false; }
  // The current values, read at every dialogue pass, by many workers at once.
  virtual RunningSettings Settings() = 0;
  // A connection with a known agent has ended; its entry is in the record
  // of exchanges (or could not be written there, which has been logged).
  virtual void ExchangeRecorded(const AgentExchange& /*entry*/) {}
  // A connection was closed unread (the allow-list's refusal is logged too).
  virtual void ConnectionRefused(RefusalReason /*reason*/) {}
};

}  // namespace server
