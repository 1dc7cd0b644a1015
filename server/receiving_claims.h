#pragma once
// The received tables that connections are filling at this moment, for the
// whole process. A second connection that announces a table of the same
// agent while another still receives it is refused, by one rule on every
// system, instead of racing the first for the file (which gave one of three
// system errors, depending on who came first and on the system).
#include <optional>
#include <string>
#include <string_view>

namespace server {

class ReceivingClaim {
public:
  // The claim on agent folder + table name, or nothing while another
  // connection holds it. The table name's letter case does not matter (nor,
  // on Windows, the folder's).
  static std::optional<ReceivingClaim> Take(std::string_view agentFolder, std::string_view tableName);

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
