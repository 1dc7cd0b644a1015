#pragma once
// The record of exchanges as its file holds it: CSV with a header line, one
// line per agent, lines ended by CR LF, text in the ANSI code page on
// Windows and in UTF-8 on Linux. Windows separates the fields by ';', as a
// spreadsheet of a Russian Windows expects when the file is opened from
// Explorer; Linux by ','.
//
// Columns, in this order:
//   agent              the agent's folder name
//   started, ended     local time as people read it, "2027-01-02 18:05:09"
//   started_utc, ended_utc
//                      the same moments in ISO 8601 UTC, "2027-01-02T15:05:09Z",
//                      which is what the record is read back by
//   address            the peer's address as the log writes it
//   result             completed | broken | refused_second_upload | failed
//   tables_received, records_received, tables_sent, records_sent
//                      decimal counts
//   last_error         the error that ended the exchange; empty when none
//
// A file whose header is not this one, a line with another number of
// fields, a time or count that does not read, an unknown result or an agent
// named twice is damaged: it reads as nothing at all.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/exchanges/exchange_record.h"

namespace server {

// The result's word in the file.
std::string_view ExchangeResultName(ExchangeResult result);

// "YYYY-MM-DDTHH:MM:SSZ" for a moment in seconds since 1970 (UTC), and back;
// nothing for any other text.
std::string UtcTimeText(std::int64_t unixSeconds);
std::optional<std::int64_t> ParseUtcTime(std::string_view text);
// "YYYY-MM-DD HH:MM:SS" in the host's time zone.
std::string LocalTimeText(std::int64_t unixSeconds);

// The file's bytes for these entries (texts of the entries in ANSI). An
// entry without an exchange (started == 0) has its agent's name alone, as
// kadreld --csv lists it; the record itself never holds one.
std::string FormatExchangeRecord(const std::vector<AgentExchange>& entries, std::string_view lineEnd = "\r\n");
// The entries of a file's bytes, texts back in ANSI; nothing when the bytes
// are damaged.
std::optional<std::vector<AgentExchange>> ParseExchangeRecord(const std::string& bytes);

// Log lines (ANSI): the record was damaged and is made anew; the record
// could not be written, for `reason`.
std::string ExchangeRecordDamagedText(const std::string& path);
std::string ExchangeRecordNotWrittenText(const std::string& reason);

}  // namespace server
