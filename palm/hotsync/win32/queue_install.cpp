#include "palm/hotsync/win32/queue_install.h"

#include <windows.h>

#include "palm/hotsync/output_line.h"
#include "palm/pdb_file.h"
#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"

namespace palm {

namespace {

class ENotInstalled : public Exception {
public:
  using Exception::Exception;
};

void CopyOnto(const std::string& from, const std::string& to) {
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
    throw ENotInstalled("cannot copy it to \"" + to + "\": " + platform::SystemErrorText(static_cast<int>(GetLastError())));
}

// The handheld path of a file queued for its memory.
std::string MemoryTarget(const std::string& queued, const HandheldImage& image) {
  PdbDatabase database;
  try {
    database = ReadPdbFile(queued);
  } catch (const Exception& e) {
    throw ENotInstalled(std::string("it is not a Palm database that can be read: ") + e.what());
  }
  if (std::string problem = DatabaseNameProblem(database.name); !problem.empty())
    throw ENotInstalled("its database name cannot be stored on the handheld: " + problem);
  return image.DatabasePath(database.name);
}

// Installs one queued file; false when it could not be.
bool InstallOne(const std::string& queued, bool toMemory, const std::string& cardFolder, const HandheldImage& image) {
  const std::string fileName = queued.substr(queued.find_last_of('\\') + 1);
  try {
    std::string target;
    if (toMemory) {
      target = MemoryTarget(queued, image);
    } else {
      try {
        platform::MakeDirectories(cardFolder);
      } catch (const Exception& e) {
        throw ENotInstalled(e.what());
      }
      target = cardFolder + "\\" + fileName;
    }
    CopyOnto(queued, target);
    PrintLine("Installed: " + fileName + " -> " + target);
  } catch (const ENotInstalled& e) {
    PrintLine(stderr, "hotsync: \"" + queued + "\" stays queued: " + e.what());
    return false;
  }
  if (!platform::RemoveFile(queued)) {
    // On the handheld all the same; the next HotSync installs it again.
    PrintLine(stderr, "hotsync: \"" + queued + "\" was installed but cannot be removed from its queue: " +
                          platform::SystemErrorText(static_cast<int>(GetLastError())));
    return false;
  }
  return true;
}

}  // namespace

bool InstallQueuedFiles(const palm_desktop::User& user, const HandheldImage& image) {
  bool all = true;
  const std::string memory = palm_desktop::QueueFolder(user, std::nullopt);
  for (const std::string& name : palm_desktop::QueuedFiles(user, std::nullopt))
    all = InstallOne(memory + "\\" + name, true, "", image) && all;
  for (const palm_desktop::Card& card : user.cards) {
    const std::string queue = palm_desktop::QueueFolder(user, card.slot);
    const std::string cardFolder =
        platform::WithTrailingSeparator(image.Folder()) + "Card" + std::to_string(card.slot);
    for (const std::string& name : palm_desktop::QueuedFiles(user, card.slot))
      all = InstallOne(queue + "\\" + name, false, cardFolder, image) && all;
  }
  return all;
}

}  // namespace palm
