#pragma once
// The installer's user interface for tests that run the installer in this
// process: every box is recorded and answered from a list given
// beforehand, and a restart is only counted.
#include <deque>
#include <string>
#include <vector>

#include "installer/installer_ui.h"

namespace install_testing {

struct ShownBox {
  std::string text, caption;
  TBoxIcon icon;
  TBoxButtons buttons;
};

class RecordingInstallerUi : public TInstallerUi {
public:
  // Answers for Yes/No boxes, taken in order; a Yes/No box without one
  // left is a test fault and answered No.
  std::deque<TBoxAnswer> answers;
  std::vector<ShownBox> boxes;
  int restarts = 0;
  int pendingEventCalls = 0;

  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                         TBoxButtons buttons) override {
    boxes.push_back({text, caption, icon, buttons});
    if (buttons == TBoxButtons::Ok) return TBoxAnswer::Ok;
    if (answers.empty()) {
      unexpectedQuestions.push_back(text);
      return TBoxAnswer::No;
    }
    const TBoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ProcessPendingEvents() override { ++pendingEventCalls; }
  void RestartComputer() override { ++restarts; }

  std::vector<std::string> unexpectedQuestions;
};

}  // namespace install_testing
