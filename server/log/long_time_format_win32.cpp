/*
 * Supplies the user's long time pattern from Windows, read on first use.
 */
#include <windows.h>

#include "server/log/log_time.h"

namespace server {

const std::string& SystemLongTimeFormat() {
  static const std::string format = [] {
    char picture[80] = {};
    int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, picture, sizeof picture);
    // The size counts the terminating null, so 8 means seven characters; 0 (failure) or 1 (empty)
    // falls back.
    return size > 1 ? std::string(picture, static_cast<std::size_t>(size - 1)) : std::string("H:mm:ss");
  }();
  return format;
}

}  // namespace server
