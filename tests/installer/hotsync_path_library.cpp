// A Conduit Manager that knows one thing: the HotSync program's path, taken
// from the environment variable VENTARA_TEST_HOTSYNC_PROGRAM of the process
// that loads it.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/environment.h"

#ifdef _WIN32
#define FAKE_EXPORT extern "C"  // exported by hotsync_path_library.def
#define FAKE_CALL __stdcall
#else
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))
#define FAKE_CALL
#endif


FAKE_EXPORT std::int32_t FAKE_CALL CmGetHotSyncExecPath(char* path, std::int32_t* size) {
  const std::string program = platform::GetEnvironment("VENTARA_TEST_HOTSYNC_PROGRAM").value_or("");
  if (!path || !size || *size <= 0 || program.size() >= static_cast<std::size_t>(*size)) return -1;
  std::memcpy(path, program.c_str(), program.size() + 1);
  return 0;
}
