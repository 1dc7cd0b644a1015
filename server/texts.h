#pragma once
// The exchange server's fixed texts in the ANSI code page, as they go on the
// wire and into the log. Written here in UTF-8 and converted once.
#include <string>
#include <string_view>

namespace server {

struct ServerTexts {
  // Replies and error texts.
  std::string notCorrectFormat;    // "Не корректный формат данных!"
  std::string noFolderReply;       // "Нет папки."
  std::string directoryNotFound;   // "Не найден директорий!"
  std::string writeRecInTable;     // "Ошибка при записи данных в таблицу!"
  std::string lineTooLong;         // a line over the length limit

  // Pieces that follow "IP: " and the peer address in a log line.
  std::string connected;
  std::string greetingReceived;
  std::string agent;
  std::string searchFolder;
  std::string sendingData;
  std::string receivingTable;
  std::string receivingData;
  std::string tableWritten;
  std::string sendingTable;
  std::string sendingDone;
  std::string disconnected;
  std::string connectionLost;
  std::string gracefulEnd;
  std::string transmissionError;
  std::string nameLength;
  std::string unexpectedFailure;  // a failure that carries no text of its own

  // Whole lines and formats without the address prefix.
  std::string disconnectedNoAddress;  // "Соединение разорвано - IP: ?"
};

const ServerTexts& Texts();

// "Таблица '%s' не существует!" filled with the announced name.
std::string TableNotExistText(std::string_view tableName);
// The tray balloon when an agent has named itself.
std::string ReceivingFromAgentText(std::string_view agentName);
// The information box (or the daemon's line) at the graceful end of an exchange.
std::string ExchangeFinishedText(std::string_view agentName);
// What follows "IP: " and the address when the allow-list refuses a peer.
const std::string& RefusedAddressText();
// A table name from the handheld as the log and the reply show it: every
// control byte (a NUL above all) as \xNN, so that nothing of it is cut or
// breaks the line.
std::string VisibleTableName(std::string_view tableName);
// The error when another connection is still receiving that table, and
// when a newer connection of the agent has taken it since.
std::string TableBusyText(std::string_view tableName);
std::string TableSupersededText(std::string_view tableName);
// After "IP: " and the address: an office table whose last record is torn.
std::string TornTableText(std::string_view path, unsigned long long tornBytes);
// After "IP: " and the address: the address guessed `guesses` agent names
// that have no folder and is refused for `minutes`; and the end of that.
std::string LockoutStartedText(int guesses, int windowMinutes, int minutes);
const std::string& LockoutEndedText();

}  // namespace server
