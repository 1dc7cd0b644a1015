/*
 * Runs a program and works through its message boxes one at a time, recording each before pressing
 * a button, then collects the exit code.
 */
#include "tests/support/win32/program_run.h"

#include "tools/program_driver/win32/message_box_driver.h"
#include "tools/program_driver/win32/process_runner.h"

namespace testing_support {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& folder) {
  program_driver::ProgramProcess process(program, arguments, folder);
  ProgramRun run;
  HWND answered = nullptr;
  for (;;) {
    const program_driver::MessageBoxSeen box = program_driver::WaitForAnyMessageBox(process.Handle(), 110000);
    if (!box) break;
    if (box.window == answered) continue;  // the box just answered, still closing
    answered = box.window;
    run.boxes.push_back(box.caption + ": " + box.text);
    // A Yes button marks a question. A box without one gets OK, even if its caption is "Reboot
    // Needed".
    const bool question = GetDlgItem(box.window, IDYES) != nullptr;
    program_driver::PressButton(box, !question ? IDOK : box.caption == "Reboot Needed" ? IDNO : IDYES);
  }
  // Leaves STILL_ACTIVE as the exit code if the wait runs out.
  run.exitCode = process.Wait(10000);
  return run;
}

}  // namespace testing_support
