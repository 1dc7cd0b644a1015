#pragma once
// Making the HotSync Manager restart, so that it loads newly registered
// conduits.
class TPalmInstaller;

namespace installer {

void RestartHotSync(TPalmInstaller& in);

}  // namespace installer
