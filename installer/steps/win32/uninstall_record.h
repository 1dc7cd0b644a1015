#pragma once
// Finishing the uninstall record at the end of an installation: saved in
// the system folder, the installer's copy beside it, and the product's
// entry in the Windows programs list.
#include <string>
#include <vector>

class TPalmInstaller;

namespace installer {

// Does nothing when no file for the PC was chosen. Otherwise records the
// Conduit Manager's keys of the installed conduits and the programs-list
// entry, saves the record as "<system folder>\<product>.unN" (the first N
// free), writes the programs-list entry naming it and copies the installer
// into the system folder, counting the copy as shared. A product already
// installed (it has a programs-list entry) keeps one record and one entry:
// the new record takes over what the earlier one would still remove and
// replaces it, the entry is written anew, and the installer's copy stays
// counted once. A step that fails
// does not stop the later ones, so that whatever can be saved is; the
// messages of the steps that failed are returned in order, one each, for
// the run to show in a box of its own. Raises at once, before anything is
// written, only when the record's text itself cannot be parsed.
std::vector<std::string> WriteUninstallRecord(TPalmInstaller& in);

}  // namespace installer
