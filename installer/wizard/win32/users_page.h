#pragma once
// The user selection page: a check list of the Palm Desktop's HotSync
// users.
#include <string>
#include <vector>

#include "installer/wizard/win32/wizard_dialog.h"
#include "installer/wizard/win32/wizard_handles.h"

namespace installer {

class UsersPage : public WizardDialog {
public:
  UsersPage();
  bool Empty() const;
  void Add(const std::string& name, bool ticked);
  std::vector<bool> Ticks() const;

protected:
  void OnInit() override;

private:
  FontOwner bold_;
};

}  // namespace installer
