#pragma once
// The shortcut folder page: the Start menu's programs folder, its
// subfolders to pick from, and the edit box holding the folder for the
// product's shortcuts.
#include <string>
#include <vector>

#include "win32_kit/dialog.h"

class TPalmInstaller;

namespace installer {

class ShortcutPage : public win32_kit::Dialog {
public:
  explicit ShortcutPage(const TPalmInstaller& in);
  // `programsFolder`: the Start menu's programs folder, whose subfolders
  // the list shows.
  void Prepare(const std::string& programsFolder);
  std::string ChosenFolder() const;

protected:
  bool OnCommand(int id, int notification) override;

private:
  const TPalmInstaller& in_;
};

// The names of the folders directly inside `folder`, in the order the file
// system lists them.
std::vector<std::wstring> SubfolderNames(const std::wstring& folder);

}  // namespace installer
