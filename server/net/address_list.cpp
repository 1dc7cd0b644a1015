/*
 * Parses the allow-list into ranges and tests peers against them. Every address, IPv4 or IPv6,
 * becomes 16 bytes, with IPv4 in its IPv6-mapped form, so one bitwise prefix comparison serves
 * both. Parse throws at the first bad entry and so never returns a partial list. Allows reads the
 * peer with the same parser and accepts it on the first range that contains it.
 */
#include "server/net/address_list.h"

#include <asio/ip/address_v6.hpp>

#include <optional>

#include "platform/codepage.h"

namespace server {
namespace {

using Bytes = std::array<std::uint8_t, 16>;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal number without sign or leading zeros, at most `high`.
std::optional<int> Decimal(std::string_view text, int high) {
  // The limit of three characters also keeps the value at 999 or less, so the sum below cannot
  // overflow.
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > high) return std::nullopt;
  return value;
}

std::optional<Bytes> ParseIpv4(std::string_view text) {
  Bytes bytes{};
  bytes[10] = bytes[11] = 0xFF;
  for (int part = 0; part < 4; ++part) {
    // The last part takes all the remaining text, so "1.2.3.4.5" leaves "4.5", which Decimal
    // refuses.
    std::size_t dot = part < 3 ? text.find('.') : text.size();
    if (dot == std::string_view::npos) return std::nullopt;
    std::optional<int> value = Decimal(text.substr(0, dot), 255);
    if (!value) return std::nullopt;
    bytes[static_cast<std::size_t>(12 + part)] = static_cast<std::uint8_t>(*value);
    text.remove_prefix(part < 3 ? dot + 1 : dot);
  }
  return bytes;
}

std::optional<Bytes> ParseIpv6(std::string_view text) {
  // A zone (fe80::1%eth0) names an interface of this machine, not a peer.
  if (text.find(':') == std::string_view::npos || text.find('%') != std::string_view::npos) return std::nullopt;
  asio::error_code error;
  asio::ip::address_v6 address = asio::ip::make_address_v6(std::string(text), error);
  if (error) return std::nullopt;
  return address.to_bytes();
}

// Either form; `ipv4` tells which one was written.
std::optional<Bytes> ParseAddress(std::string_view text, bool& ipv4) {
  // A colon alone decides the form, and with it whether a prefix may go up to 32 or 128.
  ipv4 = text.find(':') == std::string_view::npos;
  return ipv4 ? ParseIpv4(text) : ParseIpv6(text);
}

std::string Ansi(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

[[noreturn]] void Malformed(std::string_view entry, const char* whyUtf8) {
  // The entry is joined as it stands; only the literals of this source are converted from UTF-8.
  throw EAddressListError(Ansi("ALLOW: \"") + std::string(entry) + "\" - " + Ansi(whyUtf8));
}

}  // namespace

AddressList AddressList::Parse(std::string_view text) {
  AddressList list;
  // Blank text as a whole means every address, whereas a blank entry between or after commas is an
  // error below.
  if (Trim(text).empty()) return list;
  for (;;) {
    std::size_t comma = text.find(',');
    std::string_view entry = Trim(text.substr(0, comma));
    if (entry.empty()) Malformed(entry, "пустая запись (адреса разделяются одной запятой)");
    if (entry.find_first_of(" \t;") != std::string_view::npos)
      Malformed(entry, "адреса разделяются запятой");

    std::size_t slash = entry.find('/');
    bool ipv4 = false;
    std::optional<Bytes> bytes = ParseAddress(Trim(entry.substr(0, slash)), ipv4);
    if (!bytes) Malformed(entry, "не IPv4- или IPv6-адрес");
    Range range;
    range.bytes = *bytes;
    if (slash != std::string_view::npos) {
      std::optional<int> prefix = Decimal(Trim(entry.substr(slash + 1)), ipv4 ? 32 : 128);
      if (!prefix) Malformed(entry, ipv4 ? "длина префикса должна быть от 0 до 32" : "длина префикса должна быть от 0 до 128");
      // IPv4 prefixes shift past the 96 leading bits of the mapped form: /24 is stored as 120. An
      // entry without a slash keeps 128, a single address.
      range.prefix = *prefix + (ipv4 ? 96 : 0);
      Range network = range;
      for (int bit = range.prefix; bit < 128; ++bit)
        network.bytes[static_cast<std::size_t>(bit / 8)] &= static_cast<std::uint8_t>(~(0x80u >> (bit % 8)));
      if (network.bytes != range.bytes) Malformed(entry, "в адресе заняты биты за префиксом (сеть записывается нулями в конце)");
    }
    list.ranges_.push_back(range);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return list;
}

bool AddressList::Contains(const Range& range, const Bytes& address) {
  int bits = range.prefix;
  for (std::size_t i = 0; bits > 0; ++i, bits -= 8) {
    // Whole bytes compare in full, the last one by its top bits. An IPv4 /20 is 116 bits: fourteen
    // full bytes, then 4 bits with mask 0xF0.
    const unsigned mask = bits >= 8 ? 0xFFu : (0xFFu << (8 - bits)) & 0xFFu;
    if ((address[i] & mask) != (range.bytes[i] & mask)) return false;
  }
  return true;
}

bool AddressList::Allows(std::string_view peer) const {
  if (ranges_.empty()) return true;
  bool ipv4 = false;
  std::optional<Bytes> address = ParseAddress(peer, ipv4);
  if (!address) return false;
  // IPv4 is held in its IPv6-mapped form on both sides, so a peer seen
  // through an IPv6 socket matches the IPv4 ranges as well.
  for (const Range& range : ranges_)
    if (Contains(range, *address)) return true;
  return false;
}

}  // namespace server
