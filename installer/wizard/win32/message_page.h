#pragma once
// The message page of the wizard: a read-only viewer for the pre- and
// post-installation messages (rich text or plain text files) and the
// licence strip with its accept and decline buttons.
#include <string>

#include "win32_kit/dialog.h"

namespace installer {

class MessagePage : public win32_kit::Dialog {
public:
  MessagePage();
  // Shows the file's text; a file that cannot be read leaves the viewer
  // empty (the page still lets the person go on).
  void Load(const std::string& path);
  void ShowLicence(bool show);
  bool LicenceShown() const;
  void Select(bool accept);
  bool AcceptSelected() const;
};

}  // namespace installer
