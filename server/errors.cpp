/*
 * Gives each failure of a dialogue pass its text, some of which Pass logs and sends to the
 * handheld as the answer.
 */
#include "server/errors.h"

#include <utility>

#include "server/texts.h"

namespace server {

ENotCorrectFormat::ENotCorrectFormat() : Exception(Texts().notCorrectFormat) {}

// The message does not include the folder: Pass adds the path to the log line, and the handheld
// gets a separate reply without it.
ENotDirectoryIsFound::ENotDirectoryIsFound(std::string searchedPath)
    : Exception(Texts().directoryNotFound), searchedPath_(std::move(searchedPath)) {}

ETableNotExist::ETableNotExist(std::string_view tableName) : Exception(TableNotExistText(tableName)) {}

ETableBusy::ETableBusy(const std::string& text) : Exception(text) {}

EWriteRecInTable::EWriteRecInTable() : Exception(Texts().writeRecInTable) {}

EConnectionLost::EConnectionLost(std::string_view peerAddress)
    : Exception("IP: " + std::string(peerAddress) + Texts().transmissionError) {}

EConnectionClosedGracefully::EConnectionClosedGracefully() : Exception("Connection closed gracefully") {}

ELineTooLong::ELineTooLong() : Exception(Texts().lineTooLong) {}

}  // namespace server
