#pragma once
// The file installation against a Palm Desktop stand-in of the test's own
// (the shared stand-in fixture: its own state key, HotSync folder, users
// and cards), with the libraries started as the installer starts them.
// Conduits are registered under creator IDs of this process's own (the
// conduit list is shared by every stand-in) and removed at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palm/desktop/desktop_state.h"
#include "tests/installer/steps/win32/install_file_fixture.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/palm/desktop/desktop_fixture.h"

namespace install_testing {

// A user of the stand-in with the given ID, its folder made from its name.
inline palm_desktop::User DesktopPerson(const std::string& name, std::uint32_t id,
                                        std::vector<palm_desktop::Card> cards = {}) {
  palm_desktop::User user;
  user.name = name;
  user.id = id;
  user.cards = std::move(cards);
  return user;
}

class DesktopInstallation : public desktop_testing::DesktopTest, public InstallationModel {
protected:
  void TearDown() override;

  // Sets up the stand-in with these users, starts the libraries and
  // chooses every user (with every file added so far chosen).
  void StartDesktop(std::vector<palm_desktop::User> users,
                    palm_desktop::Variant variant = palm_desktop::Variant::Current);
  // The stand-in's user as it stored them (ID and folder filled).
  const palm_desktop::User& DesktopUser(std::size_t index) const { return users_.at(index); }
  std::string UniqueCreatorText() { return palm_desktop::CreatorText(UniqueCreator()); }
  // The call log's lines from the calls whose names start with `prefix`.
  static std::vector<std::string> Calls(const std::string& prefix);

  RecordingUi ui;

private:
  std::vector<palm_desktop::User> users_;
};

}  // namespace install_testing
