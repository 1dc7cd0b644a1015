#pragma once
// The installation files marked to run after the installation.
class TPalmInstaller;

namespace installer {

class TProgressView;

// Runs each, waiting for its end; false when the person cancelled while
// one ran: the run stops waiting for it (the program goes on) and the
// later ones are not started.
bool RunPostInstallPrograms(TPalmInstaller& in, TProgressView& progress);

}  // namespace installer
