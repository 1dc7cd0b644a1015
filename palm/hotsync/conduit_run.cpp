/*
 * Loads one conduit library, prints what it says about itself, runs its OpenConduit and prints
 * what the run added to the HotSync log. RunConduit looks up OpenConduit before it calls anything
 * in the library, so a library without it fails before any output. The descriptive entry points
 * are optional: a missing one or an error code becomes a line of output and does not stop the run.
 * The library object lives until RunConduit returns, which keeps the function pointers taken from
 * it valid throughout.
 */
#include "palm/hotsync/conduit_run.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "palm/conduit_entry.h"
#include "palm/file_io.h"
#include "palm/hotsync/conduit_library.h"
#include "palm/hotsync/output_line.h"
#include "palm/hotsync_log_file.h"

namespace palm {

namespace {

// A null text is passed over, because building a std::string from a null pointer is undefined.
std::int32_t CONDUIT_CALL ShowProgress(const char* text) {
  if (text) PrintLine("Progress: " + std::string(text));
  return 0;
}

void ShowConduitFacts(const ConduitLibrary& library) {
  if (auto getName = library.EntryAs<GetConduitNameFunction>("GetConduitName")) {
    char name[256];
    std::int32_t result = getName(name, sizeof name);
    // The conduit fills this buffer, so the last byte is forced to zero before the text is read as
    // a string; at most 255 characters are shown.
    name[sizeof name - 1] = '\0';
    PrintLine("GetConduitName: " + (result == 0 ? std::string(name) : "error " + std::to_string(result)));
  } else {
    PrintLine("GetConduitName: not exported");
  }

  if (auto getVersion = library.EntryAs<GetConduitVersionFunction>("GetConduitVersion")) {
    std::uint32_t version = getVersion();
    char text[64];
    // The low byte goes after the point and all the higher bits before it: 0x0102 prints as "258
    // (1.2)".
    std::snprintf(text, sizeof text, "GetConduitVersion: %" PRIu32 " (%" PRIu32 ".%" PRIu32 ")", version,
                  version >> 8, version & 0xFF);
    PrintLine(text);
  } else {
    PrintLine("GetConduitVersion: not exported");
  }

  auto getInfo = library.EntryAs<GetConduitInfoFunction>("GetConduitInfo");
  if (!getInfo) {
    PrintLine("GetConduitInfo: not exported");
    return;
  }
  // The bound is inclusive, and each type gets its own line even when the conduit answers it with
  // an error.
  for (std::int32_t type = 0; type <= kConduitInfoLastType; ++type) {
    std::string line = "GetConduitInfo(" + std::to_string(type) + "): ";
    std::int32_t result;
    if (type == kConduitInfoName) {
      ConduitInfoInput input{};
      input.structVersion = kConduitInfoInputVersion;
      input.structSize = sizeof input;
      char name[256];
      std::uint32_t size = sizeof name;
      result = getInfo(type, &input, name, &size);
      name[sizeof name - 1] = '\0';
      if (result == 0) line += name;
    } else {
      std::uint32_t value = 0;
      std::uint32_t size = sizeof value;
      // Types other than the name get no input structure and answer into a 32-bit number, which
      // starts at zero and is shown as eight hex digits.
      result = getInfo(type, nullptr, &value, &size);
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08" PRIX32, value);
      if (result == 0) line += hex;
    }
    if (result != 0) line += "error " + std::to_string(result);
    PrintLine(line);
  }
}

// Reads the log from byte offset `from` onwards. A log that cannot be read is reported on stderr
// and leaves the conduit's result as it was.
void ShowLogEntries(const std::string& path, std::uint64_t from) {
  try {
    for (const LogEntry& entry : ReadLogEntries(path, from)) {
      std::string line = "HotSync log: [" + std::to_string(entry.activity) + "] ";
      if (!entry.timeStamp.empty()) line += entry.timeStamp + " ";
      PrintLine(line + entry.text);
    }
  } catch (const Exception& e) {
    PrintLine(stderr, std::string("hotsync: ") + e.what());
  }
}

}  // namespace

std::int32_t RunConduit(const std::string& path, const HandheldImage& image, const std::string& ansiUser) {
  ConduitLibrary library(path);
  auto openConduit = library.EntryAs<OpenConduitFunction>("OpenConduit");
  if (!openConduit) throw Exception("\"" + path + "\" exports no OpenConduit");
  ShowConduitFacts(library);
  PrintLine("HotSync user: " + (ansiUser.empty() ? std::string("(none)") : ansiUser));

  ConduitSyncProperties properties{};
  properties.syncType = kConduitSyncFast;
  // Copying one byte less than the field holds leaves the last byte zero from the initialisation
  // above, so a name that is too long is cut but still terminated.
  std::strncpy(properties.userName, ansiUser.c_str(), sizeof properties.userName - 1);
  std::strncpy(properties.handheldFolder, image.Folder().c_str(), sizeof properties.handheldFolder - 1);

  // The size has to be taken before the call: it marks where this run's entries begin, and a log
  // that does not exist yet counts as zero.
  const std::uint64_t logStart = FileSizeOrZero(image.LogPath());
  const std::int32_t result = openConduit(ShowProgress, &properties);
  ShowLogEntries(image.LogPath(), logStart);
  PrintLine("OpenConduit: " + std::to_string(result));
  return result;
}

}  // namespace palm
