#include "server/exchanges/exchange_record.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/directory.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/rename.h"
#include "server/exchanges/exchange_record_text.h"

namespace server {
namespace {

// One writer at a time in the whole process, whichever agents root: two
// connections that end together each read the other's entry before writing.
std::mutex& RecordMutex() {
  static std::mutex mutex;
  return mutex;
}

// An entry of the agents root. An empty root is the current folder, as it
// is where the server looks for the agents' folders then.
std::string InRoot(const std::string& agentsRoot, const std::string& name) {
  return agentsRoot.empty() ? name : platform::WithTrailingSeparator(agentsRoot) + name;
}

std::string RecordPath(const std::string& agentsRoot) { return InRoot(agentsRoot, kExchangeRecordFileName); }

// The file's bytes; nothing when it is missing. Read shared, as a
// spreadsheet that has the file open lets others read it. A file that is
// there but cannot be read raises ESystemError: taken for a missing one, the
// next update would drop every other agent's line.
std::optional<std::string> ReadWhole(const std::string& path) {
  if (!platform::FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  // (The stream keeps no system error code that both systems would share.)
  if (!in || in.bad()) throw ESystemError("Cannot read file \"" + path + "\"", 0);
  return bytes.str();
}

bool IsAgentFolder(const std::string& agentsRoot, const std::string& agent) {
  return platform::DirectoryExists(InRoot(agentsRoot, agent));
}

}  // namespace

std::vector<AgentExchange> AgentsAndLastExchanges(const std::string& agentsRoot) {
  std::map<std::string, AgentExchange> byAgent;
  std::optional<std::string> bytes;
  try {
    std::lock_guard lock(RecordMutex());
    bytes = ReadWhole(RecordPath(agentsRoot));
  } catch (const ESystemError&) {
    // Unreadable reads as no entries; the file itself is left alone.
  }
  if (bytes) {
    if (std::optional<std::vector<AgentExchange>> entries = ParseExchangeRecord(*bytes))
      for (AgentExchange& entry : *entries) byAgent[entry.agent] = std::move(entry);
  }
  std::vector<AgentExchange> agents;
  for (const std::string& name : platform::SubfolderNames(agentsRoot.empty() ? "." : agentsRoot)) {
    auto found = byAgent.find(name);
    if (found != byAgent.end()) {
      agents.push_back(std::move(found->second));
    } else {
      AgentExchange none;
      none.agent = name;
      agents.push_back(std::move(none));
    }
  }
  std::sort(agents.begin(), agents.end(),
            [](const AgentExchange& a, const AgentExchange& b) { return a.agent < b.agent; });
  return agents;
}

void UpdateExchangeRecord(const std::string& agentsRoot, const AgentExchange& entry, const RecordNotice& notice) {
  const std::string path = RecordPath(agentsRoot);
  bool damaged = false;
  {
    std::lock_guard lock(RecordMutex());
    std::vector<AgentExchange> entries;
    if (std::optional<std::string> bytes = ReadWhole(path)) {
      std::optional<std::vector<AgentExchange>> read = ParseExchangeRecord(*bytes);
      damaged = !read;
      if (read) entries = std::move(*read);
    }
    // One entry per agent, none for a folder that is gone: the file never grows with time.
    std::erase_if(entries,
                  [&](const AgentExchange& e) { return e.agent == entry.agent || !IsAgentFolder(agentsRoot, e.agent); });
    entries.push_back(entry);
    std::sort(entries.begin(), entries.end(),
              [](const AgentExchange& a, const AgentExchange& b) { return a.agent < b.agent; });
    platform::ReplaceFileContent(path, FormatExchangeRecord(entries));
  }
  // Told outside the lock: the log may wait for the window's thread, which
  // may itself be reading the record.
  if (damaged && notice) notice(ExchangeRecordDamagedText(path));
}

}  // namespace server
