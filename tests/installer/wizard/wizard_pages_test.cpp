/*
 * Checks the texts the wizard shows at the head of its pages. One test ties the order of the text
 * table to the page values; the others ask PageHeading for a title and a question, with settings
 * and without. Headings come either from fixed wording with the product name put in, or, for the
 * two message pages, directly from the settings.
 */
#include "installer/wizard/wizard_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/corvane_types.h"

namespace installer {
namespace {

using P = TWizardPage;

TEST(WizardPageTexts, OneRowPerPageInOrder) {
  auto rows = WizardPageTexts();
  // Relies on Close being the last page value. It is an assertion so that a wrong count stops the
  // test before the rows are compared with their positions.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(P::Close) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(rows[i].page), i);
}

// The headings as a person reads them, for a product whose name holds what
// looks like the placeholder's own braces.
TEST(PageHeading, NamesTheProductOrTakesTheSettingsTexts) {
  TPalmInstaller in;
  // The name must come through unchanged: a substitution that scanned its own result again would
  // take this {1} for a placeholder.
  in.productName = "Ventara {1}";
  in.preInstallTitle = "Licence";
  in.preInstallCaption = "Please read";
  in.postInstallTitle = "Done";
  in.postInstallCaption = "Read me";
  struct Case {
    TWizardPage page;
    const char* title;
    const char* question;
  } cases[] = {
      {P::Welcome, "Welcome to the Quillon Corvane Wizard for Ventara {1}",
       "This wizard will walk you through the steps necessary to install Ventara {1}"},
      {P::PreInstallMessage, "Licence", "Please read"},
      {P::InstallFolder, "Select a Folder", "Please select the folder where you would like to install Ventara {1}."},
      {P::Features, "Installation Options for Ventara {1}", "Select the components that you wish to install"},
      {P::UserSelection, "Select Users for Installation",
       "Check each HotSync User that should have this program installed."},
      {P::ShortcutFolder, "Select a Shortcut Location",
       "Please select the folder on the Start Menu where you would like to create shortcuts for Ventara {1}."},
      {P::Progress, "Installation Progress", ""},
      {P::PostInstallMessage, "Done", "Read me"},
      {P::Final, "Installation Complete.", "Ventara {1} is now installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.page));
    TPageHeading heading = PageHeading(&in, c.page);
    EXPECT_EQ(heading.title, c.title);
    EXPECT_EQ(heading.question, c.question);
  }
}

// The fixed wording stays, trailing blank included, while the message page has nothing to show
// because its title exists only in the settings.
TEST(PageHeading, WithoutSettingsTheWelcomeNamesNoProduct) {
  EXPECT_EQ(PageHeading(nullptr, P::Welcome).title, "Welcome to the Quillon Corvane Wizard for ");
  EXPECT_EQ(PageHeading(nullptr, P::PreInstallMessage).title, "");
}

}  // namespace
}  // namespace installer
