#pragma once
// Before an interactive removal changes anything, the person is asked
// whether the product is to go: its name comes from the uninstall record,
// which names the product's programs-list key, or failing that from the
// record's own file name (<product>.unN, as records are named). A silent
// removal asks nothing.
#include <optional>
#include <string>

class TInstallerUi;

namespace installer {

// The product the record at `recordPath` removes; nothing when the file is
// no readable uninstall record (the removal itself then says why).
std::optional<std::string> RecordProductName(const std::string& recordPath);

std::string RemovalQuestionText(const std::string& productName);
extern const char kRemovalQuestionCaption[];

// True when the removal may go on: the record is no readable record (there
// is nothing to ask about), or the person answered Yes.
bool RemovalConfirmed(const std::string& recordPath, TInstallerUi& ui);

}  // namespace installer
