// The exported HotSync log call. No exception leaves the library.
#include "palm/hotsync_log.h"

#include <cstdio>
#include <exception>

#include "palm/handheld_image.h"
#include "palm/hotsync_log_file.h"
#include "palm/palm_clock.h"
#include "platform/environment.h"
#include "platform/local_time.h"

namespace {

// Hands back the code it was given, so a check can report and return in one statement.
std::int32_t Refuse(std::int32_t code, const std::string& why) {
  std::fprintf(stderr, "HotSync log: %s\n", why.c_str());
  std::fflush(stderr);
  return code;
}

}  // namespace

// The checks run in the order text, variable, folder, and the first that fails decides the code;
// nothing is written before all three pass.
HSLOG_API std::int32_t HSLOG_CALL LogAddEntry(const char* text, std::int32_t activity, std::int32_t timeStamp) {
  try {
    if (!text) return Refuse(kLogBadArgument, "LogAddEntry was given no text");
    std::optional<std::string> folder = platform::GetEnvironment(palm::kHandheldVariable);
    if (!folder || folder->empty())
      return Refuse(kLogNoHandheld, std::string("no handheld: the variable ") + palm::kHandheldVariable + " names none");
    palm::HandheldImage image(*folder);
    if (!image.Exists()) return Refuse(kLogNoHandheld, "no handheld: the folder \"" + *folder + "\" does not exist");

    palm::LogEntry entry;
    entry.activity = activity;
    // The argument is only a switch: 1 and 5000 both stamp the entry with the current time, and 0
    // leaves the stamp empty.
    if (timeStamp) entry.timeStamp = palm::FormatDateTime(platform::NowLocal());
    entry.text = text;
    palm::AppendLogEntry(image.LogPath(), entry);
    return kLogOk;
  } catch (const std::exception& e) {
    // Covers the whole body, so an exception while looking up the handheld also comes back as
    // kLogWriteFailed.
    return Refuse(kLogWriteFailed, e.what());
  } catch (...) {
    return Refuse(kLogWriteFailed, "unexpected failure");
  }
}
