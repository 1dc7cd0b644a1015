#pragma once
// What each page of the installation wizard says, as data beside the route
// table: the log line written when the page is shown, its title and
// question (the heading of a header page, the title and text of the
// welcome and final pages), and the log lines written when its "Next >" is
// checked. Changing a page's words is editing one row.
#include <array>
#include <span>
#include <string>

#include "installer/wizard/wizard_navigation.h"

class TPalmInstaller;

namespace installer {

struct TWizardPageTexts {
  TWizardPage page;
  const char* shownLog;  // null: the page logs nothing when shown
  // "{product}" stands for the product's name. Null: the settings name
  // them (the pre- and post-installation message pages).
  const char* title;
  const char* question;
  std::array<const char*, 2> checkLogs;  // null entries are skipped
};

// One row per page, Welcome to Close in order.
std::span<const TWizardPageTexts> WizardPageTexts();
const TWizardPageTexts& PageTexts(TWizardPage page);

struct TPageHeading {
  std::string title;
  std::string question;
};

// The page's title and question for this product; `in` may be null (the
// wizard without settings), when the product's name is empty.
TPageHeading PageHeading(const TPalmInstaller* in, TWizardPage page);

}  // namespace installer
