/*
 * Control bytes are swapped for '?' one for one, so lengths stay equal, and one leading " - " is
 * cut from a failure piece.
 */
#include "server/peer_log.h"

namespace server {

std::string PrintableLogText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return out;
}

std::string PieceText(std::string_view piece) {
  constexpr std::string_view kDash = " - ";
  if (piece.substr(0, kDash.size()) == kDash) piece.remove_prefix(kDash.size());
  return std::string(piece);
}

}  // namespace server
