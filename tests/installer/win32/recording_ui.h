#pragma once
// The installer's user interface for tests that run the installer in this
// process: every box is recorded with its caption and icon and answered
// from a list given beforehand (a question without an answer left is noted
// as unexpected and answered No), pending events are counted, and a
// restart is only counted.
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
    if (answers.empty()) {
      unexpectedQuestions.push_back(text);
      return TBoxAnswer::No;
    }
    const TBoxAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ProcessPendingEvents() override { ++eventPasses; }
  void RestartComputer() override { ++restarts; }

  std::vector<ShownBox> boxes;
  std::deque<TBoxAnswer> answers;
  std::vector<std::string> unexpectedQuestions;
  int eventPasses = 0;
  int restarts = 0;
};

}  // namespace install_testing
