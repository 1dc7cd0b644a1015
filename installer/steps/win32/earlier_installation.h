#pragma once
// An earlier installation of the product being installed, found by its
// programs-list entry: a reinstall or an upgrade replaces that
// installation's record and entry instead of adding a second of each, and
// takes over what the earlier record would have removed and this run did
// not install again, so that the one removal left takes everything (no
// file of the earlier installation is deleted by the reinstall itself).
#include <optional>
#include <string>

#include "installer/xml_element.h"

class TPalmInstaller;

namespace installer {

struct EarlierInstallation {
  std::string recordPath;            // as the entry names it; empty when it names none
  std::string installerCopy;         // the program the entry starts
  std::optional<XmlElement> record;  // the record's root, when it could be read
};

// Nothing when the product has no programs-list entry with an uninstall
// command.
std::optional<EarlierInstallation> FindEarlierInstallation(const std::string& productName);

// The record of this run has been saved at `savedPath`. Appends to it what
// the earlier record holds and it lacks, saves it again, and moves it over
// the earlier record. Each shared file that both records count has the
// earlier installation's count handed on: this run counted it again.
// An earlier element this record cannot hold (the log says why) leaves
// this run's record as it was saved. Returns where the record now is: the
// earlier record's path, or `savedPath` when the earlier one could not be
// replaced (that one is then deleted, and the log says why). Raises
// EXMLEngineError when the engine cannot save.
std::string ReplaceEarlierRecord(TPalmInstaller& in, const EarlierInstallation& earlier,
                                 const std::string& savedPath);

}  // namespace installer
