#pragma once
// Reading and answering the message boxes of another process from outside,
// as a person would: a box is a top-level dialog (class "#32770") of that
// process, found by its caption; its text is the static control with id
// 0xFFFF; its buttons have the ids IDOK, IDYES, IDNO ... Texts here are
// UTF-8, as the tests' sources are.
#include <windows.h>

#include <string>

namespace program_driver {

struct MessageBoxSeen {
  HWND window = nullptr;  // nullptr: none came
  std::string caption;
  std::string text;
  explicit operator bool() const { return window != nullptr; }
};

// Waits until the process shows a box with this caption and returns it;
// an empty result when the process ends first or `limitMs` passes.
// `besides`: a dialog of the program's own with the same caption that is no
// box (a wizard asking in its own name).
MessageBoxSeen WaitForMessageBox(HANDLE process, const std::string& caption, DWORD limitMs = 60000,
                                 HWND besides = nullptr);

// The first box of the process, whatever its caption.
MessageBoxSeen WaitForAnyMessageBox(HANDLE process, DWORD limitMs = 60000);

// The box the process shows now, if any, without waiting; `besides` is a
// dialog of the program's own that is no box (a wizard's window).
MessageBoxSeen FindMessageBox(HANDLE process, HWND besides = nullptr);

// Presses the box's button with that id (IDOK, IDYES, IDNO).
void PressButton(const MessageBoxSeen& box, int buttonId);

}  // namespace program_driver
