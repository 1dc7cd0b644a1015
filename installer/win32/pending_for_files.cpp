// Stand-ins for the steps other parts of the installer bring, so that the
// file installation links before they land. Each says it is missing.
#include "installer/corvane_types.h"
#include "installer/installation_error.h"

namespace installer {

void CreateShortcut(const TShortcutSettings&) {
  throw EInstallationError("CreateShortcut is not available in this build");
}

}  // namespace installer
