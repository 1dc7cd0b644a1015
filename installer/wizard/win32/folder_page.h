#pragma once
// The installation folder page: the chosen folder as a label, "&Change..."
// opening an edit box whose text the label follows as it is typed, and "..."
// opening the shell's folder browser.
#include <string>

#include "win32_kit/dialog.h"

class TPalmInstaller;

namespace installer {

class FolderPage : public win32_kit::Dialog {
public:
  explicit FolderPage(const TPalmInstaller& in);
  // The texts of a fresh showing of the page.
  void Prepare();
  // What the label shows: the folder the person chose.
  std::string ChosenFolder() const;

  static const wchar_t kBrowseTitle[];

protected:
  bool OnCommand(int id, int notification) override;

private:
  void Browse();

  const TPalmInstaller& in_;
};

// True when the drive of the path exists on this machine.
bool PathDriveExists(const std::string& path);

}  // namespace installer
