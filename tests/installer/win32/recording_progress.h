#pragma once
// A progress view that keeps what the run shows, in order, as short lines
// ("range 3", "action Now installing X.", "status Installing a... ",
// "step"), and asks to cancel once it has been asked a given number of
// times.
#include <string>
#include <vector>

#include "installer/steps/win32/installation_run.h"

namespace install_testing {

class RecordingProgress : public installer::TProgressView {
public:
  std::vector<std::string> shown;
  int cancelAtQuestion = -1;  // the question (counting from 0) answered yes; -1: never
  int questions = 0;
  int pendingEventCalls = 0;

  void SetProgressRange(int steps) override { shown.push_back("range " + std::to_string(steps)); }
  void StepProgress() override { shown.push_back("step"); }
  void StepProgressBack() override { shown.push_back("back"); }
  void ShowAction(const std::string& text) override { shown.push_back("action " + text); }
  void ShowStatus(const std::string& text) override { shown.push_back("status " + text); }
  void ProcessPendingEvents() override { ++pendingEventCalls; }
  void ShowError(const std::string& text, const std::string& caption) override {
    shown.push_back("error " + caption + ": " + text);
  }
  bool CancelRequested() override { return questions++ == cancelAtQuestion; }
};

}  // namespace install_testing
