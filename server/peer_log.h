#pragma once
// Log lines about one connection: "IP: ", the peer address, then a piece.
// Bytes that come from the handheld are shown, but never as control bytes,
// so that a line break in a name cannot forge further log lines.
#include <string>
#include <string_view>

#include "server/host.h"

namespace server {

// The text with every byte below 0x20 replaced by '?'.
std::string PrintableLogText(std::string_view text);
// What a failure piece (" - " and a text) says, without its " - ".
std::string PieceText(std::string_view piece);

class PeerLog {
public:
  PeerLog(Host& host, std::string_view peerAddress, bool detail)
      : host_(host), prefix_("IP: " + std::string(peerAddress)), detail_(detail) {}

  // "IP: <address>" + piece, always written.
  void Always(std::string_view piece) { Line(prefix_ + std::string(piece)); }
  // The same, only with the detailed log on.
  void Detail(std::string_view piece) {
    if (detail_) Always(piece);
  }
  // A line built otherwise, always written.
  void Line(std::string_view text) { host_.AddLogLine(PrintableLogText(text)); }
  bool IsDetailed() const { return detail_; }

private:
  Host& host_;
  std::string prefix_;
  bool detail_;
};

}  // namespace server
