#pragma once
// TSetupF, the settings dialog: the agents' folder, the TCP port, the read
// time-out and the detailed-log switch.
#include <string>

#include "server/win32/dialog.h"

namespace kadrel {

struct SetupValues {
  std::wstring path;
  int port = 18000;
  int timeoutSeconds = 1;
  bool detail = false;
};

class TSetupF : public Dialog {
public:
  explicit TSetupF(const SetupValues& initial);
  // Shows the dialog modally; true when it was closed with "Сохранить".
  bool Run(HWND owner);
  const SetupValues& Values() const { return values_; }

private:
  void OnInit() override;
  bool OnCommand(int id, int notification) override;
  void BrowseForFolder();
  // The number typed in a field, held to [low, high]; `fallback` when none is there.
  int NumberIn(int id, int low, int high, int fallback) const;

  SetupValues values_;
};

}  // namespace kadrel
