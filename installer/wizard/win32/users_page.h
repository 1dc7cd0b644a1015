#pragma once
// The user selection page: a check list of the Palm Desktop's HotSync
// users.
#include <string>
#include <vector>

#include "installer/wizard/win32/bold_font.h"
#include "win32_kit/dialog.h"

namespace installer {

class UsersPage : public win32_kit::Dialog {
public:
  UsersPage();
  bool Empty() const;
  void Add(const std::string& name, bool ticked);
  std::vector<bool> Ticks() const;

protected:
  void OnInit() override;

private:
  win32_kit::FontHandle bold_;
};

}  // namespace installer
