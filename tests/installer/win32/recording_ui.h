#pragma once
// The installer's user interface as a test sees it: every box it would
// show, kept with its caption and icon and answered with the next of the
// answers given (Yes when none is left for a question, OK for a message),
// and the restart request counted instead of made.
#include <deque>
#include <string>
#include <vector>

#include "installer/installer_ui.h"

namespace install_testing {

struct ShownBox {
  std::string text;
  std::string caption;
  TBoxIcon icon;
  TBoxButtons buttons;
};

class RecordingUi : public TInstallerUi {
public:
  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                         TBoxButtons buttons) override {
    boxes.push_back({text, caption, icon, buttons});
    if (buttons == TBoxButtons::Ok) return TBoxAnswer::Ok;
    if (answers.empty()) return TBoxAnswer::Yes;
    const TBoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ProcessPendingEvents() override { ++eventPasses; }
  void RestartComputer() override { ++restarts; }

  std::vector<ShownBox> boxes;
  std::deque<TBoxAnswer> answers;
  int eventPasses = 0;
  int restarts = 0;
};

}  // namespace install_testing
