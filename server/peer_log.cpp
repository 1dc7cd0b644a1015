/*
 * Copies a text with '?' in place of each byte below 0x20.
 */
#include "server/peer_log.h"

namespace server {

std::string PrintableLogText(std::string_view text) {
  std::string out(text);
  // Without the cast, bytes from 0x80 up, negative where char is signed, would be replaced too.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}

}  // namespace server
