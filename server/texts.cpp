/*
 * Supplies the server's messages in the ANSI code page and fills in those with a variable part.
 * Each literal is converted once, at the first call that needs it, and then kept in a
 * function-local static. Table names are made printable on the way in, while agent names and paths
 * are inserted byte for byte, so callers must pass them in the ANSI page already.
 */
#include "server/texts.h"

#include "platform/codepage.h"

namespace server {
namespace {

// The literals must arrive here as UTF-8, so the compiler has to keep them in that encoding;
// otherwise the Cyrillic would be converted wrongly.
std::string Ansi(std::string_view utf8) { return platform::Utf8ToAnsi(utf8); }

ServerTexts MakeTexts() {
  ServerTexts t;
  t.notCorrectFormat = Ansi("Не корректный формат данных!");
  t.noFolderReply = Ansi("Нет папки.");
  t.directoryNotFound = Ansi("Не найден директорий!");
  t.writeRecInTable = Ansi("Ошибка при записи данных в таблицу!");
  t.lineTooLong = Ansi("Строка длиннее 16384 байт, соединение будет завершено");

  // These pieces bring their own blank and dash because they are joined directly to the address.
  // Those ending in a blank expect a value after them.
  t.connected = Ansi(" - Соединение установлено");
  t.greetingReceived = Ansi(" - Пакет приветствия получен");
  t.agent = Ansi(" - Агент ");
  t.searchFolder = Ansi(" - Поиск директория: ");
  t.sendingData = Ansi(" - Отправка данных: ");
  t.receivingTable = Ansi(" - Прием таблицы ");
  t.receivingData = Ansi(" - Прием данных: ");
  t.tableWritten = Ansi(" - Запись таблицы успешно завершена");
  t.sendingTable = Ansi(" - Отправка таблицы ");
  t.sendingDone = Ansi(" - Отправка данных завершена");
  t.disconnected = Ansi(" - Соединение завершено");
  t.connectionLost = Ansi(" - Соединение не ожиданно разорвано");
  t.gracefulEnd = Ansi(" - Соединение корректно завершено");
  t.transmissionError = Ansi(" - Ошибка передачи данных, соединение будет завершено");
  t.nameLength = Ansi(" - Длина имени агента: ");
  t.unexpectedFailure = Ansi(" - Непредвиденная ошибка");

  t.disconnectedNoAddress = Ansi("Соединение разорвано - IP: ?");
  return t;
}

}  // namespace

// C++ runs the initialization once even when several threads make the first call together, and the
// texts are const afterwards, so workers can read them without a lock.
const ServerTexts& Texts() {
  static const ServerTexts texts = MakeTexts();
  return texts;
}

std::string VisibleTableName(std::string_view tableName) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : tableName) {
    // Where char is signed, a Cyrillic byte such as 0xC0 is negative and would pass for a control
    // byte in the comparison below. As unsigned it is 192 and is kept.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20) {
      out += c;
    } else {
      out += "\\x";
      // High half first, then low: a line feed, 0x0A, becomes \x0A, and 0x1F becomes \x1F.
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0F];
    }
  }
  return out;
}

std::string TableNotExistText(std::string_view tableName) {
  static const std::string before = Ansi("Таблица '"), after = Ansi("' не существует!");
  return before + VisibleTableName(tableName) + after;
}

std::string TableBusyText(std::string_view tableName) {
  static const std::string before = Ansi("Таблица '");
  static const std::string after = Ansi("' уже принимается другим соединением, прием отклонен");
  return before + VisibleTableName(tableName) + after;
}

// Kept apart from the busy text because here no other connection need be receiving any more: the
// newer one may have finished, and its table stays.
std::string TableSupersededText(std::string_view tableName) {
  static const std::string before = Ansi("Таблица '");
  static const std::string after = Ansi("' уже принята более новым соединением агента, прием отклонен");
  return before + VisibleTableName(tableName) + after;
}

// The count is of the bytes of the incomplete last record, not of records left out.
std::string TornTableText(std::string_view path, unsigned long long tornBytes) {
  static const std::string before = Ansi(" - Таблица "), middle = Ansi(": последняя запись не полная ("),
                           after = Ansi(" байт), она пропущена");
  return before + std::string(path) + middle + std::to_string(tornBytes) + after;
}

// The numbers appear in the order of the parameters: 10, 10 and 15 read as 10 unknown names in 10
// minutes, address blocked for 15. All three are int, so swapped arguments would compile
// unnoticed.
std::string LockoutStartedText(int guesses, int windowMinutes, int minutes) {
  static const std::string before = Ansi(" - Подбор имени агента: "), middle = Ansi(" неизвестных имен за "),
                           blocked = Ansi(" мин., адрес заблокирован на "), after = Ansi(" мин.");
  return before + std::to_string(guesses) + middle + std::to_string(windowMinutes) + blocked +
         std::to_string(minutes) + after;
}

// Nothing varies in this text, so a reference to the one stored string is returned instead of a
// new string.
const std::string& LockoutEndedText() {
  static const std::string text = Ansi(" - Блокировка адреса снята");
  return text;
}

std::string ReceivingFromAgentText(std::string_view agentName) {
  static const std::string before = Ansi("Прием данных от агента ");
  return before + std::string(agentName);
}

std::string ExchangeFinishedText(std::string_view agentName) {
  static const std::string before = Ansi("Агент ");
  static const std::string after = Ansi(" - обмен данными закончен.");
  return before + std::string(agentName) + after;
}

const std::string& RefusedAddressText() {
  static const std::string text = Ansi(" - Адрес не разрешен настройкой ALLOW, соединение отклонено");
  return text;
}

}  // namespace server
