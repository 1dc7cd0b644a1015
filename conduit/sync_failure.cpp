/*
 * Turns a nonzero Sync Manager result into an exception whose text names the call, the database
 * and the code.
 */
#include "conduit/sync_failure.h"

#include <string>

namespace conduit {
namespace {

std::string Message(std::string_view call, std::string_view database, std::int32_t code) {
  std::string text = "'";
  text.append(call).append("(").append(database).append(")' returned: ").append(std::to_string(code));
  return text;
}

}  // namespace

// Keeps the number beside the text, so a handler need not parse the message.
ESyncError::ESyncError(std::string_view call, std::string_view database, std::int32_t code)
    : Exception(Message(call, database, code)), code_(code) {}

void CheckSync(std::int32_t code, std::string_view call, std::string_view database) {
  if (code != 0) throw ESyncError(call, database, code);
}

}  // namespace conduit
