#pragma once
// The simulated handheld: a folder with one Palm database file per database
// ("<name>.pdb"), the HotSync user name of the handheld in "user.txt" (one
// line, ANSI code page) and the user's HotSync log "HotSync.log".
//
// The HotSync Manager stand-in names the folder to the Sync Manager and the
// HotSync log through the environment variable kHandheldVariable, and passes
// fault injection rules (see platform/fault_plan.h) in kSyncFailVariable.
#include <string>
#include <string_view>

namespace palm {

inline constexpr char kHandheldVariable[] = "VENTARA_HANDHELD";
inline constexpr char kSyncFailVariable[] = "VENTARA_SYNC_FAIL";

// Why a database name cannot be stored in the folder as "<name>.pdb", or
// empty when it can. Names come from the conduit, so anything that would
// leave the folder or that Windows treats specially is refused.
std::string DatabaseNameProblem(std::string_view name);

class HandheldImage {
public:
  explicit HandheldImage(std::string folder) : folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  bool Exists() const;

  // Requires a name without DatabaseNameProblem.
  std::string DatabasePath(std::string_view name) const;
  std::string UserNamePath() const { return Entry("user.txt"); }
  std::string LogPath() const { return Entry("HotSync.log"); }

  // The first line of user.txt; empty when the handheld has no user yet.
  std::string ReadUserName() const;
  void WriteUserName(std::string_view ansiName) const;

private:
  std::string Entry(std::string_view name) const;

  std::string folder_;
};

}  // namespace palm
