#pragma once
// The failures of one dialogue pass. Each is caught at the end of the pass,
// which logs it, answers the handheld where that is due, and ends the
// connection.
#include <string>
#include <string_view>

#include "platform/exception.h"

namespace server {

// A greeting or a table header that is not of the expected form.
class ENotCorrectFormat : public Exception {
public:
  ENotCorrectFormat();
};

// The agent's folder does not exist, or the name cannot be one folder name.
class ENotDirectoryIsFound : public Exception {
public:
  explicit ENotDirectoryIsFound(std::string searchedPath);
  const std::string& SearchedPath() const { return searchedPath_; }

private:
  std::string searchedPath_;
};

// A table header naming a table the server does not declare.
class ETableNotExist : public Exception {
public:
  explicit ETableNotExist(std::string_view tableName);
};

// A table header for a table that another connection is still receiving
// for the same agent, or that a newer connection has received since.
class ETableBusy : public Exception {
public:
  explicit ETableBusy(const std::string& text);
};

// A received record that could not be stored (its cause is already logged).
class EWriteRecInTable : public Exception {
public:
  EWriteRecInTable();
};

// The connection broke while reading, or a line could not be written.
class EConnectionLost : public Exception {
public:
  explicit EConnectionLost(std::string_view peerAddress);
};

// "BYE", or the handheld closed the connection in an orderly way.
class EConnectionClosedGracefully : public Exception {
public:
  EConnectionClosedGracefully();
};

// A line over the length limit: the connection cannot be read on.
class ELineTooLong : public Exception {
public:
  ELineTooLong();
};

}  // namespace server
