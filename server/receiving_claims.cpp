#include "server/receiving_claims.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "server/ascii_text.h"

namespace server {
namespace {

std::atomic<std::uint64_t> connections{0};
std::mutex claimsMutex;
std::set<std::string> claimed;
// The newest connection that took each table: one entry per agent and
// table ever received, a few hundred bytes for a whole office.
std::map<std::string, std::uint64_t> newestTaker;

std::string KeyOf(std::string_view agentFolder, std::string_view tableName) {
  std::string key(agentFolder);
#ifdef _WIN32
  // One folder, whatever case the handheld wrote the agent's name in.
  for (char& c : key) c = AsciiUpper(c);
#endif
  key += '\n';  // cannot be in a folder name nor in a table name that is looked up
  for (char c : tableName) key += AsciiUpper(c);
  return key;
}

}  // namespace

std::uint64_t NextConnectionNumber() { return ++connections; }

std::optional<ReceivingClaim> ReceivingClaim::Take(std::string_view agentFolder, std::string_view tableName,
                                                   std::uint64_t connection, Refusal& refusal) {
  std::string key = KeyOf(agentFolder, tableName);
  std::lock_guard lock(claimsMutex);
  refusal = Refusal::None;
  if (claimed.count(key)) {
    refusal = Refusal::Busy;
    return std::nullopt;
  }
  std::uint64_t& newest = newestTaker[key];
  if (newest > connection) {
    refusal = Refusal::Superseded;
    return std::nullopt;
  }
  newest = connection;
  claimed.insert(key);
  return ReceivingClaim(std::move(key));
}

ReceivingClaim::ReceivingClaim(ReceivingClaim&& other) noexcept : key_(std::move(other.key_)) { other.key_.clear(); }

ReceivingClaim& ReceivingClaim::operator=(ReceivingClaim&& other) noexcept {
  if (this != &other) {
    Release();
    key_ = std::move(other.key_);
    other.key_.clear();
  }
  return *this;
}

ReceivingClaim::~ReceivingClaim() { Release(); }

void ReceivingClaim::Release() {
  if (key_.empty()) return;
  std::lock_guard lock(claimsMutex);
  claimed.erase(key_);
  key_.clear();
}

}  // namespace server
