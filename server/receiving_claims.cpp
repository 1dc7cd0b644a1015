#include "server/receiving_claims.h"

#include <mutex>
#include <set>

#include "server/ascii_text.h"

namespace server {
namespace {

std::mutex claimsMutex;
std::set<std::string> claimed;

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

std::optional<ReceivingClaim> ReceivingClaim::Take(std::string_view agentFolder, std::string_view tableName) {
  std::string key = KeyOf(agentFolder, tableName);
  std::lock_guard lock(claimsMutex);
  if (!claimed.insert(key).second) return std::nullopt;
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
