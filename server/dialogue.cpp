/*
 * Runs the server's side of an exchange as a state machine whose state is kept in the connection's
 * record, so each pass goes on where the last one stopped. The greeting names the agent and fixes
 * its folder. After it, a line is either "WAITING", which sends the office tables, "BYE", which
 * ends the exchange, or a table header, which the announced number of record lines must follow.
 * The steps report each end of the connection, the orderly one included, by throwing, and Pass
 * turns the exception into a result, a log line, an answer where one is due, and the close.
 */
#include "server/dialogue.h"

#include <charconv>
#include <limits>

#include "platform/file.h"
#include "server/agent_name.h"
#include "server/errors.h"
#include "server/exchange_end.h"
#include "server/server_tables.h"
#include "server/split_field.h"
#include "server/table_staging.h"
#include "server/texts.h"

namespace server {
namespace {

// A greeting is these two bytes, one byte with the length of the agent's name, then the name: 01
// FF 03 is followed by three bytes.
constexpr unsigned char kGreetingFirst = 0x01;
constexpr unsigned char kGreetingSecond = 0xFF;
constexpr std::string_view kWaiting = "WAITING";
constexpr std::string_view kBye = "BYE";
constexpr std::string_view kOk = "OK";

std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    // Where char is signed, 0xFF would be -1 and give a negative index; as an unsigned byte it
    // gives "FF".
    unsigned char byte = static_cast<unsigned char>(c);
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

// Clamped to 0..65535 seconds, so the product is at most 65,535,000 and fits an int.
int TimeoutMs(const RunningSettings& settings) {
  int seconds = settings.timeoutSeconds;
  if (seconds < 0) seconds = 0;
  if (seconds > std::numeric_limits<std::uint16_t>::max()) seconds = std::numeric_limits<std::uint16_t>::max();
  return seconds * 1000;
}

// The longest limit is 2,147,483 seconds, the most whose milliseconds still fit a 32-bit int; zero
// and negative settings both become 0.
int LimitMs(int seconds) {
  constexpr int kLongest = std::numeric_limits<int>::max() / 1000;
  return seconds <= 0 ? 0 : (seconds > kLongest ? kLongest : seconds) * 1000;
}

}  // namespace

std::uint16_t HeaderRecordCount(std::string_view text) {
  // from_chars takes no leading plus, so "+12" is read as "12". The plus of "+-5" stays, which
  // makes the text fail as a whole.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  std::int32_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [stop, ec] = std::from_chars(begin, end, value);
  if (begin == end || ec != std::errc() || stop != end) return 0;
  // Keeps the low 16 bits: "70000" gives 4464, "-1" gives 65535, and "65536" gives 0, which the
  // caller refuses like a text that is no number.
  return static_cast<std::uint16_t>(value);
}

// Holds references to all four arguments, so they must outlive the object; TCPServerExecute makes
// one for each of its calls.
Dialogue::Dialogue(Channel& channel, TClientData& record, Host& host, const RunningSettings& settings)
    : channel_(channel), record_(record), host_(host), settings_(settings),
      log_(host, record.peerAddress, settings.detail) {}

bool Dialogue::Pass() {
  const ServerTexts& texts = Texts();
  // Reset here because TCPServerExecute asks after each pass. unknownAgent_ needs no reset: the
  // pass that sets it ends the connection.
  tookInput_ = false;
  try {
    channel_.SetLimits(LimitMs(settings_.greetingSeconds), LimitMs(settings_.idleSeconds));
    RunByState();
    return true;
  } catch (const ENotCorrectFormat& error) {
    // The result is set before the log and the answer. Should one of them throw, the exception
    // leaves Pass, and the disconnect step still finds the right result to record.
    Ended(ExchangeResult::Failed, error.what());
    log_.Always(" - " + std::string(error.what()));
    channel_.WriteLine(error.what());
  } catch (const ETableNotExist& error) {
    Ended(ExchangeResult::Failed, error.what());
    log_.Always(" - " + std::string(error.what()));
    channel_.WriteLine(error.what());
  } catch (const ETableBusy& error) {
    Ended(ExchangeResult::RefusedSecondUpload, error.what());
    // Answered, so that the handheld cannot take the close after its "BYE"
    // for an upload that was stored.
    log_.Always(" - " + std::string(error.what()));
    channel_.WriteLine(error.what());
  } catch (const ENotDirectoryIsFound& error) {
    // No result is set: ReceiveGreeting throws this before it fills in the exchange's agent, and
    // RecordExchangeEnd passes over an exchange without one. The flag lets the caller count the
    // name against the address.
    unknownAgent_ = true;
    log_.Always(" - " + std::string(error.what()) + " " + error.SearchedPath());
    if (!channel_.WriteLine(texts.noFolderReply)) log_.Always(texts.transmissionError);
  } catch (const EWriteRecInTable&) {
    // WriteRecord has logged the cause, and it is the exchange's error.
    record_.exchange.result = ExchangeResult::Failed;
  } catch (const EConnectionLost&) {
    // A time-out in the middle of the greeting ends here too, as ReadExact reports it as a lost
    // connection.
    Ended(ExchangeResult::Broken, PieceText(texts.connectionLost));
    log_.Always(texts.connectionLost);
  } catch (const EConnectionClosedGracefully&) {
    // Reached by "BYE" and by a plain close alike. The result is left as it stands: Completed if
    // ReceiveCommand saw "BYE", otherwise the Broken set at the greeting.
    log_.Always(texts.gracefulEnd);
    if (host_.ExchangeFinishedWaits()) channel_.KeepPlaceUntilEnd();
    Close();
    // The table goes before the box, which may wait for the operator: a
    // handheld that connects again meanwhile can send it anew. So does the
    // record, which the office reads meanwhile.
    FreeTablesQuietly();
    // Must follow the freeing of the tables: a failed close changes the result to Failed, and the
    // entry is written only once.
    RecordExchangeEnd(record_, host_, settings_.path);
    host_.ShowExchangeFinished(PrintableLogText(record_.agentName));
    return false;
  } catch (const std::exception& error) {
    // A line too long, a table that cannot be created or read: no answer,
    // but the operator learns why the exchange stopped.
    Ended(ExchangeResult::Failed, error.what());
    log_.Always(" - " + std::string(error.what()));
  } catch (...) {
    Ended(ExchangeResult::Failed, PieceText(texts.unexpectedFailure));
    log_.Always(texts.unexpectedFailure);
  }
  Close();
  // As soon as the connection is seen over, its received table is let go.
  FreeTablesQuietly();
  RecordExchangeEnd(record_, host_, settings_.path);
  return false;
}

// Replaces whatever an earlier step left, so the last call wins: a table that fails to close turns
// Completed into Failed.
void Dialogue::Ended(ExchangeResult result, std::string error) {
  record_.exchange.result = result;
  record_.exchange.lastError = std::move(error);
}

void Dialogue::FreeTablesQuietly() {
  try {
    FreeTables(record_);
  } catch (const std::exception& error) {
    // A received table whose close failed is not whole.
    Ended(ExchangeResult::Failed, error.what());
    log_.Always(" - " + std::string(error.what()));
  }
}

// Lets no failure out, so that Pass still frees the tables and records the exchange.
void Dialogue::Close() {
  try {
    channel_.Close();
  } catch (...) {
    // The connection is over either way.
  }
}

void Dialogue::RunByState() {
  switch (record_.state) {
    case ExchangeState::AwaitingGreeting: return ReceiveGreeting();
    case ExchangeState::AwaitingCommand: return ReceiveCommand();
    case ExchangeState::ReceivingTable: return ReceiveRecord();
    // ReceiveCommand enters and leaves this state within one pass, and a failure in between ends
    // the connection, so there is nothing to read here.
    case ExchangeState::SendingTables: return;
  }
}

bool Dialogue::ReadLine(std::string& line) {
  switch (channel_.ReadLine(TimeoutMs(settings_), line)) {
    // An empty line is skipped but counts as input taken, so TCPServerExecute goes on to the lines
    // behind it.
    case ReadStatus::Ok: tookInput_ = true; return !line.empty();
    // The state is unchanged, so the next pass repeats the same step.
    case ReadStatus::TimedOut: return false;
    case ReadStatus::Closed: throw EConnectionClosedGracefully();
    case ReadStatus::Lost: throw EConnectionLost(record_.peerAddress);
    case ReadStatus::TooLong: throw ELineTooLong();
  }
  throw EConnectionLost(record_.peerAddress);
}

// With firstRead false it either returns true or throws, which is why ReceiveGreeting can ignore
// the result when it reads the name.
bool Dialogue::ReadExact(std::size_t count, std::string& bytes, bool firstRead) {
  switch (channel_.ReadExact(count, bytes)) {
    case ReadStatus::Ok: tookInput_ = true; return true;
    case ReadStatus::Closed: throw EConnectionClosedGracefully();
    case ReadStatus::TooLong: throw ELineTooLong();
    case ReadStatus::TimedOut:
      // Nothing taken yet: the next pass waits again. Later in the greeting
      // the bytes read so far would be lost, so the connection cannot go on.
      if (firstRead) return false;
      break;
    case ReadStatus::Lost: break;
  }
  throw EConnectionLost(record_.peerAddress);
}

// For the steps only. The handlers in Pass write to the channel directly, because an exception
// thrown inside a handler is not caught by its neighbours and would leave Pass.
void Dialogue::Write(std::string_view line) {
  if (!channel_.WriteLine(line)) throw EConnectionLost(record_.peerAddress);
}

void Dialogue::ReceiveGreeting() {
  const ServerTexts& texts = Texts();
  std::string magic;
  if (!ReadExact(3, magic, true)) return;
  log_.Detail(texts.receivingData + HexBytes(magic));
  if (static_cast<unsigned char>(magic[0]) != kGreetingFirst || static_cast<unsigned char>(magic[1]) != kGreetingSecond)
    throw ENotCorrectFormat();
  log_.Detail(texts.greetingReceived);
  // One byte, so 0 to 255. Without the cast a signed char of 0xC8 would turn into a huge size
  // instead of 200.
  std::size_t nameLength = static_cast<unsigned char>(magic[2]);
  log_.Detail(texts.nameLength + std::to_string(nameLength));
  if (!channel_.IsOpen()) throw EConnectionLost(record_.peerAddress);

  std::string name;
  if (nameLength > 0) ReadExact(nameLength, name, false);
  record_.agentName += name;
  log_.Always(texts.agent + record_.agentName);
  host_.ShowTrayBalloon(PrintableLogText(ReceivingFromAgentText(record_.agentName)));

  // Joined without a separator, so a path that is not empty must end in one. The name comes from
  // the handheld, so its form is checked below before the disk is asked about the folder.
  std::string folder = settings_.path + record_.agentName;
  log_.Detail(texts.searchFolder + folder);
  // An empty name would be the work folder itself.
  if (!IsUsableFolderName(record_.agentName) || !platform::DirectoryExists(folder))
    throw ENotDirectoryIsFound(folder);
  SetFolder(record_, folder);
  // From here on the connection's end goes into the record of exchanges;
  // until "BYE" it counts as broken.
  record_.exchange.agent = record_.agentName;
  record_.exchange.address = record_.peerAddress;
  record_.exchange.result = ExchangeResult::Broken;

  log_.Detail(texts.sendingData + "\"" + std::string(kOk) + "\"");
  Write(kOk);
  SetState(record_, ExchangeState::AwaitingCommand);
}

// Both words must match exactly; any other line, "bye" in small letters too, is looked up as a
// table header.
void Dialogue::ReceiveCommand() {
  std::string line;
  if (!ReadLine(line)) return;
  if (line == kWaiting) {
    SetState(record_, ExchangeState::SendingTables);
    SendTables();
    log_.Detail(Texts().sendingDone);
    // Marks the end of the tables. The handheld is not told their number beforehand, and those
    // without slots are passed over unannounced.
    Write(kWaiting);
    SetState(record_, ExchangeState::AwaitingCommand);
  } else if (line == kBye) {
    // Set before the deletion, so that a failure there overwrites it in Pass. The deletion waits
    // for "BYE": an exchange that breaks off after the sending does not reach it.
    record_.exchange.result = ExchangeResult::Completed;
    DeleteOfficeTables(record_);
    throw EConnectionClosedGracefully();
  } else {
    ReceiveTableHeader(line);
  }
}

void Dialogue::ReceiveTableHeader(std::string_view line) {
  const ServerTexts& texts = Texts();
  std::string inFolder = record_.agentFolder + "IN";
  log_.Detail(texts.searchFolder + inFolder);
  platform::MakeDirectory(inFolder);

  SplitResult name = SplitField(line, 1);
  SplitResult countText = SplitField(line, name.stop + 1);
  const tables::TableSchema* definition = FindServerTable(name.field);
  // Checked before PrepareTable, so that only a name the lookup accepts goes on to become a table.
  if (!definition) throw ETableNotExist(name.field);
  // The fresh file comes first: a header with a bad count leaves it empty.
  PrepareTable(record_, name.field, definition, TableDirection::Receiving, settings_.oemLabel);
  std::uint16_t count = HeaderRecordCount(countText.field);
  if (count == 0) throw ENotCorrectFormat();

  log_.Always(texts.receivingTable + std::string(name.field) + ": " + std::string(countText.field));
  // Counted at the header, so a table that breaks off halfway is included.
  ++record_.exchange.tablesReceived;
  // The number after the cut to 16 bits, while the log line above shows the text as received. It
  // is at least 1 here, which the countdown in ReceiveRecord relies on.
  record_.recordsExpected = count;
  SetState(record_, ExchangeState::ReceivingTable);
}

void Dialogue::ReceiveRecord() {
  std::string& line = line_;
  if (!ReadLine(line)) return;
  log_.Detail(Texts().receivingData + line);
  // The callback leaves the cause in lastError, and the handler of EWriteRecInTable in Pass sets
  // only the result, so the cause is kept.
  if (!WriteRecord(record_, SplitRecordLine(line), [this](const std::string& text) {
        log_.Line(text);
        record_.exchange.lastError = text;
      }))
    throw EWriteRecInTable();
  ++record_.exchange.recordsReceived;
  // With 3 announced, the count goes 2, 1, 0: the third record closes the table, and the next line
  // is read as a command again.
  if (--record_.recordsExpected <= 0) {
    log_.Detail(Texts().tableWritten);
    CloseTables(record_);
    SetState(record_, ExchangeState::AwaitingCommand);
  }
}

void Dialogue::SendTables() {
  const ServerTexts& texts = Texts();
  for (std::string_view name : kOfficeTables) {
    std::int64_t slots =
        PrepareTable(record_, name, nullptr, TableDirection::Sending, false, [this](const std::string& path, std::uint64_t torn) {
          log_.Always(TornTableText(path, torn));
        });
    if (slots <= 0) continue;
    std::string count = std::to_string(slots);
    log_.Always(texts.sendingTable + std::string(name) + ": " + count);
    Write(std::string(name) + kFieldSeparator + count);
    ++record_.exchange.tablesSent;
    // The end of the table is told by NextRecordLine returning nothing, not by the count sent in
    // the header.
    while (std::optional<std::string> line = NextRecordLine(record_)) {
      // Asked first, so that the text is not put together for each record when detail is off.
      if (log_.IsDetailed()) log_.Line(" - IP: " + record_.peerAddress + texts.sendingData + *line);
      Write(*line);
      // Counted after the write, which throws on failure, so a record that could not be written is
      // left out.
      ++record_.exchange.recordsSent;
    }
  }
}

}  // namespace server
