// hotsync: the HotSync Manager stand-in. Runs one HotSync of a simulated
// handheld through a conduit library (see --help).
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "palm/conduit_entry.h"
#include "palm/fault_plan.h"
#include "palm/file_io.h"
#include "palm/handheld_image.h"
#include "palm/hotsync/conduit_library.h"
#include "palm/hotsync/hotsync_options.h"
#include "palm/hotsync_log_file.h"
#include "palm/sync_call_names.h"
#include "platform/console_text.h"
#include "platform/environment.h"

namespace {

using namespace palm;

constexpr int kExitOk = 0;
constexpr int kExitConduitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitNotStarted = 3;

using platform::WriteAnsiLine;

std::int32_t CONDUIT_CALL ShowProgress(const char* text) {
  if (text) WriteAnsiLine(stdout, "Progress: " + std::string(text));
  return 0;
}

void ShowConduitFacts(const ConduitLibrary& library) {
  if (auto getName = library.EntryAs<GetConduitNameFunction>("GetConduitName")) {
    char name[256];
    std::int32_t result = getName(name, sizeof name);
    name[sizeof name - 1] = '\0';
    WriteAnsiLine(stdout, "GetConduitName: " + (result == 0 ? std::string(name) : "error " + std::to_string(result)));
  } else {
    WriteAnsiLine(stdout, "GetConduitName: not exported");
  }

  if (auto getVersion = library.EntryAs<GetConduitVersionFunction>("GetConduitVersion")) {
    std::uint32_t version = getVersion();
    char text[64];
    std::snprintf(text, sizeof text, "GetConduitVersion: %" PRIu32 " (%" PRIu32 ".%" PRIu32 ")", version,
                  version >> 8, version & 0xFF);
    WriteAnsiLine(stdout, text);
  } else {
    WriteAnsiLine(stdout, "GetConduitVersion: not exported");
  }

  auto getInfo = library.EntryAs<GetConduitInfoFunction>("GetConduitInfo");
  if (!getInfo) {
    WriteAnsiLine(stdout, "GetConduitInfo: not exported");
    return;
  }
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
      result = getInfo(type, nullptr, &value, &size);
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08" PRIX32, value);
      if (result == 0) line += hex;
    }
    if (result != 0) line += "error " + std::to_string(result);
    WriteAnsiLine(stdout, line);
  }
}

void ShowLogEntries(const std::string& path, std::uint64_t from) {
  try {
    for (const LogEntry& entry : ReadLogEntries(path, from)) {
      std::string line = "HotSync log: [" + std::to_string(entry.activity) + "] ";
      if (!entry.timeStamp.empty()) line += entry.timeStamp + " ";
      WriteAnsiLine(stdout, line + entry.text);
    }
  } catch (const Exception& e) {
    std::fprintf(stderr, "hotsync: %s\n", e.what());
  }
}

int RunHotSync(const HotSyncOptions& options) {
  HandheldImage image(options.handheld);
  if (!image.Exists()) {
    std::fprintf(stderr, "hotsync: the handheld folder \"%s\" does not exist\n", options.handheld.c_str());
    return kExitNotStarted;
  }

  std::string faults;
  for (const std::string& rule : options.faults) faults += (faults.empty() ? "" : ",") + rule;
  try {
    ParseFaultRules(faults, kSyncCallNames);
  } catch (const EFaultRule& e) {
    std::fprintf(stderr, "hotsync: %s\n", e.what());
    return kExitUsage;
  }

  if (options.user) image.WriteUserName(platform::UserTextToAnsi(*options.user));
  const std::string user = image.ReadUserName();

  platform::SetEnvironment(kHandheldVariable, options.handheld);
  if (faults.empty())
    platform::UnsetEnvironment(kSyncFailVariable);
  else
    platform::SetEnvironment(kSyncFailVariable, faults);

  ConduitLibrary library(options.conduit);
  auto openConduit = library.EntryAs<OpenConduitFunction>("OpenConduit");
  if (!openConduit) {
    std::fprintf(stderr, "hotsync: \"%s\" exports no OpenConduit\n", options.conduit.c_str());
    return kExitNotStarted;
  }
  ShowConduitFacts(library);
  WriteAnsiLine(stdout, "HotSync user: " + (user.empty() ? std::string("(none)") : user));

  ConduitSyncProperties properties{};
  properties.syncType = kConduitSyncFast;
  std::strncpy(properties.userName, user.c_str(), sizeof properties.userName - 1);
  std::strncpy(properties.handheldFolder, options.handheld.c_str(), sizeof properties.handheldFolder - 1);

  const std::uint64_t logStart = FileSizeOrZero(image.LogPath());
  const std::int32_t result = openConduit(ShowProgress, &properties);
  ShowLogEntries(image.LogPath(), logStart);
  WriteAnsiLine(stdout, "OpenConduit: " + std::to_string(result));
  return result == 0 ? kExitOk : kExitConduitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  palm::HotSyncOptions options;
  try {
    options = palm::ParseHotSyncOptions(arguments);
  } catch (const palm::EUsage& e) {
    std::fprintf(stderr, "hotsync: %s\n\n%s", e.what(), palm::kHotSyncUsage);
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(palm::kHotSyncUsage, stdout);
    return kExitOk;
  }
  try {
    return RunHotSync(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hotsync: %s\n", e.what());
    return kExitNotStarted;
  }
}
