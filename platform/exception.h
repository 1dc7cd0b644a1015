#pragma once
// The one base of every failure the programs report: it carries the text the
// user is shown. Named error kinds derive from it.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A failed operating-system call; the text is the system's own message,
// followed by what was being worked on.
class ESystemError : public Exception {
public:
  ESystemError(const std::string& message, int code) : Exception(message), code_(code) {}
  int Code() const { return code_; }

private:
  int code_;
};
