#pragma once
// What the installer asks of the person and of Windows beyond files and the
// registry: message boxes, keeping its windows responsive during long
// steps, and restarting the computer. The program shows real boxes and
// really restarts; tests answer the boxes and observe the restart request.
// Texts are in the ANSI code page.
#include <string>

enum class TBoxIcon { None, Error, Warning, Question, Information };
// YesNoDefaultNo: Enter answers No, for a question whose Yes goes on with
// something the person may not want.
enum class TBoxButtons { Ok, YesNo, YesNoDefaultNo };
enum class TBoxAnswer { Ok, Yes, No };

class TInstallerUi {
public:
  virtual ~TInstallerUi() = default;
  virtual TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                                 TBoxButtons buttons = TBoxButtons::Ok) = 0;
  // Lets the windows repaint and the Cancel button work.
  virtual void ProcessPendingEvents() = 0;
  // Restarts Windows, forcing applications to close. The caller has
  // enabled the shutdown privilege.
  virtual void RestartComputer() = 0;
};
