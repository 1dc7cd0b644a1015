#pragma once
// The addresses a handheld may connect from: CONFIG ALLOW in Kadrel.ini, a
// comma-separated list of IPv4 and IPv6 addresses and CIDR ranges, blanks
// around entries ignored ("192.168.1.0/24, 10.0.0.7, fd00::/8"). An empty
// list allows every address, so an office that sets nothing is served as
// before.
//
// A list with any entry that is not an address or range is refused as a
// whole, naming the entry: reading it leniently would widen or narrow the
// access the office meant to give. So is a range with bits set beyond its
// prefix (10.0.0.1/8): it is unclear whether one host or the network was
// meant. IPv4 is written as four decimal parts without leading zeros (some
// systems read 010 as octal). An IPv4 peer seen through an IPv6 socket
// (::ffff:10.0.0.7) is matched as its IPv4 address.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"

namespace server {

// ALLOW could not be read; the text names the entry and why (ANSI).
class EAddressListError : public Exception {
public:
  using Exception::Exception;
};

class AddressList {
public:
  // Every address.
  AddressList() = default;
  // Throws EAddressListError.
  static AddressList Parse(std::string_view text);

  bool AllowsEveryAddress() const { return ranges_.empty(); }
  // `peer` as the socket gives it (dotted IPv4 or IPv6 text). A peer
  // address that cannot be read is allowed only by an empty list.
  bool Allows(std::string_view peer) const;

private:
  struct Range {
    std::array<std::uint8_t, 16> bytes{};  // IPv4 as ::ffff:a.b.c.d
    int prefix = 128;
  };
  static bool Contains(const Range& range, const std::array<std::uint8_t, 16>& address);

  std::vector<Range> ranges_;
};

}  // namespace server
