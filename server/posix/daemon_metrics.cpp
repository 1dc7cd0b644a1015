/*
 * Keeps running totals in memory and renders them as one complete metrics text on request. Reports
 * of exchanges and refusals raise counters that start at zero, while the time of each agent's last
 * exchange can be seeded from earlier records. Rendering changes nothing, so it can be repeated
 * after every report. There is no lock: reports and rendering must not overlap.
 */
#include "server/posix/daemon_metrics.h"

#include <sstream>
#include <string_view>

#include "platform/codepage.h"
#include "server/exchanges/exchange_record_text.h"

namespace kadreld {
namespace {

using server::ExchangeResult;
using server::RefusalReason;

// The results are also indexes into exchanges_, so their values must stay within 0 to 3. A further
// result needs an entry here and a larger array.
constexpr ExchangeResult kResults[] = {ExchangeResult::Completed, ExchangeResult::Broken,
                                       ExchangeResult::RefusedSecondUpload, ExchangeResult::Failed};

struct Reason {
  RefusalReason reason;
  const char* label;
};
// The same holds for refused_. The labels are written without escaping, so they must not contain
// quotes, backslashes or line breaks.
constexpr Reason kReasons[] = {{RefusalReason::AllowList, "allow_list"},
                               {RefusalReason::LockedOut, "locked_out"},
                               {RefusalReason::AllPlacesTaken, "all_places_taken"},
                               {RefusalReason::AddressShare, "address_share"}};

// A label value as the text format quotes it.
std::string LabelValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A name such as A"1 becomes A\"1. Unescaped, the quote would end the label value early, and a
    // raw line break would split the sample in two.
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

void Family(std::ostringstream& out, const char* name, const char* type, const char* help) {
  // The help text goes out as it stands, so it has to fit on one line.
  out << "# HELP " << name << ' ' << help << '\n' << "# TYPE " << name << ' ' << type << '\n';
}

}  // namespace

void DaemonMetrics::Seed(const std::vector<server::AgentExchange>& agents) {
  // The counters are left alone, since they count from the daemon's start. An agent that has never
  // exchanged gets no entry, and so no sample with a false time.
  for (const server::AgentExchange& agent : agents)
    if (agent.started != 0) lastExchange_[platform::AnsiToUtf8(agent.agent)] = agent.ended;
}

void DaemonMetrics::Exchange(const server::AgentExchange& entry) {
  ++exchanges_[static_cast<int>(entry.result)];
  tablesReceived_ += entry.tablesReceived;
  recordsReceived_ += entry.recordsReceived;
  tablesSent_ += entry.tablesSent;
  recordsSent_ += entry.recordsSent;
  // Overwrites a seeded or earlier time, so an agent has one sample. The key is converted as in
  // Seed, or the same agent would appear twice.
  lastExchange_[platform::AnsiToUtf8(entry.agent)] = entry.ended;
}

void DaemonMetrics::Refused(RefusalReason reason) { ++refused_[static_cast<int>(reason)]; }

std::string DaemonMetrics::Text() const {
  std::ostringstream out;
  Family(out, "kadreld_start_time_seconds", "gauge",
         "When the daemon started, in seconds since 1970; the counters count from then.");
  out << "kadreld_start_time_seconds " << startTime_ << '\n';

  Family(out, "kadreld_exchanges_total", "counter", "Connections with a known agent, by how they ended.");
  // Results that have not occurred are written too, with 0, so that each series exists from the
  // first file on.
  for (ExchangeResult result : kResults)
    out << "kadreld_exchanges_total{result=\"" << server::ExchangeResultName(result) << "\"} "
        << exchanges_[static_cast<int>(result)] << '\n';

  struct Count {
    const char* name;
    const char* help;
    std::uint64_t value;
  };
  const Count counts[] = {
      {"kadreld_tables_received_total", "Tables received from handhelds.", tablesReceived_},
      {"kadreld_records_received_total", "Records received from handhelds.", recordsReceived_},
      {"kadreld_tables_sent_total", "Office tables sent to handhelds.", tablesSent_},
      {"kadreld_records_sent_total", "Records of office tables sent to handhelds.", recordsSent_},
  };
  for (const Count& c : counts) {
    Family(out, c.name, "counter", c.help);
    out << c.name << ' ' << c.value << '\n';
  }

  Family(out, "kadreld_connections_refused_total", "counter",
         "Connections closed unread, nothing sent, by reason.");
  for (const Reason& r : kReasons)
    out << "kadreld_connections_refused_total{reason=\"" << r.label << "\"} " << refused_[static_cast<int>(r.reason)]
        << '\n';

  Family(out, "kadreld_last_exchange_timestamp_seconds", "gauge",
         "When the agent's last exchange ended, in seconds since 1970.");
  for (const auto& [agent, ended] : lastExchange_)
    out << "kadreld_last_exchange_timestamp_seconds{agent=\"" << LabelValue(agent) << "\"} " << ended << '\n';
  return out.str();
}

}  // namespace kadreld
