/*
 * Holds the wording of the wizard's pages and turns it into the heading of one page. PageHeading
 * fetches the page's row through PageTexts, then either fills the product's name into the row's
 * texts or, when the row has no title, takes both strings from the settings.
 */
#include "installer/wizard/wizard_pages.h"

#include <cstddef>
#include <string_view>

#include "installer/corvane_types.h"

namespace installer {

namespace {

using P = TWizardPage;

// Rows must stay in the order of TWizardPage without gaps, because PageTexts uses the page's
// number as the index. A null title sends PageHeading to the settings, while "" is a real, empty
// heading.
constexpr std::array kPageTexts{
    TWizardPageTexts{P::Welcome, "initializing introduction", "Welcome to the Quillon Corvane Wizard for {product}",
                     "This wizard will walk you through the steps necessary to install {product}", {}},
    TWizardPageTexts{P::PreInstallMessage, "initializing pre installation message", nullptr, nullptr,
                     {"Validating preInstall Message"}},
    TWizardPageTexts{P::InstallFolder, "initializing directory selection", "Select a Folder",
                     "Please select the folder where you would like to install {product}.",
                     {"Validating Directory Selection"}},
    TWizardPageTexts{P::Features, "initializing file/group selection", "Installation Options for {product}",
                     "Select the components that you wish to install",
                     {"Validating FileGroups", "Validating File Groups"}},
    TWizardPageTexts{P::UserSelection, "initializing user selection", "Select Users for Installation",
                     "Check each HotSync User that should have this program installed.",
                     {"Validating User Selection"}},
    TWizardPageTexts{P::ShortcutFolder, "initializing shortcut directory selection", "Select a Shortcut Location",
                     "Please select the folder on the Start Menu where you would like to create shortcuts for "
                     "{product}.",
                     {"Validating ShortcutDirectory Selection"}},
    TWizardPageTexts{P::Progress, "initializing progress form", "Installation Progress", "", {}},
    TWizardPageTexts{P::PostInstallMessage, "initializing post installation message", nullptr, nullptr, {}},
    TWizardPageTexts{P::Final, "initializing final form", "Installation Complete.", "{product} is now installed.", {}},
    TWizardPageTexts{P::Close, nullptr, "", "", {}},
};

std::string WithProduct(std::string_view text, const std::string& product) {
  constexpr std::string_view kProduct = "{product}";
  std::string out;
  for (std::size_t at = 0;;) {
    std::size_t found = text.find(kProduct, at);
    // When no further mark is found, `found - at` is a very large count, which substr cuts down to
    // the rest of the text.
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out += product;
    // The search goes on in the template and not in the output, so a product name that itself
    // contains "{product}" is not expanded again.
    at = found + kProduct.size();
  }
}

}  // namespace

std::span<const TWizardPageTexts> WizardPageTexts() { return kPageTexts; }

// The index is not checked, so `page` must be one of the enumeration's values.
const TWizardPageTexts& PageTexts(TWizardPage page) { return kPageTexts[static_cast<std::size_t>(page)]; }

TPageHeading PageHeading(const TPalmInstaller* in, TWizardPage page) {
  const TWizardPageTexts& texts = PageTexts(page);
  // Only the two message pages have a null title, so whatever is not PreInstallMessage below is
  // PostInstallMessage.
  if (!texts.title) {
    if (!in) return {};
    if (page == P::PreInstallMessage) return {in->preInstallTitle, in->preInstallCaption};
    return {in->postInstallTitle, in->postInstallCaption};
  }
  const std::string product = in ? in->productName : std::string();
  // A row with a title needs a question too, since a string_view cannot be built from a null
  // pointer.
  return {WithProduct(texts.title, product), WithProduct(texts.question, product)};
}

}  // namespace installer
