#pragma once
// The received tables that connections are filling at this moment, for the
// whole process. A second connection that announces a table of the same
// agent while another still receives it is refused, by one rule on every
// system, instead of racing the first for the file (which gave one of three
// system errors, depending on who came first and on the system).
//
// Connections are numbered in the order they began. A table that a newer
// connection has begun to receive is never replaced by an older one of the
// same agent: a dropped connection whose worker, late, still reads what the
// handheld had sent must not throw away the upload that the handheld has
// since made again, and seen acknowledged.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The number of a connection that begins now; each is greater than all before.
std::uint64_t NextConnectionNumber();

class ReceivingClaim {
public:
  enum class Refusal { None, Busy, Superseded };

  // The claim of connection `connection` on agent folder + table name, or
  // nothing, with `refusal` saying why: another connection holds it, or a
  // newer connection than this one has taken it before. The table name's
  // letter case does not matter (nor, on Windows, the folder's).
  static std::optional<ReceivingClaim> Take(std::string_view agentFolder, std::string_view tableName,
                                            std::uint64_t connection, Refusal& refusal);

  ReceivingClaim(ReceivingClaim&& other) noexcept;
  ReceivingClaim& operator=(ReceivingClaim&& other) noexcept;
  ReceivingClaim(const ReceivingClaim&) = delete;
  ReceivingClaim& operator=(const ReceivingClaim&) = delete;
  // Lets go of the table.
  ~ReceivingClaim();

private:
  explicit ReceivingClaim(std::string key) : key_(std::move(key)) {}
  void Release();

  std::string key_;  // empty once moved from
};

}  // namespace server
