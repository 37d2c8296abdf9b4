// The exception family of the program: every failure is an Exception carrying a message
// and a help context; text conversions raise EConvertError.
#pragma once
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message, int helpContext = 0)
      : Message(std::move(message)), HelpContext(helpContext) {}
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;
  ~Exception() override = default;

  const char* what() const noexcept override { return Message.c_str(); }

  std::string Message;
  int HelpContext = 0;
};

// A text that is not a number, a boolean, a style, ... of the expected form.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// An index past the end of a list (std::out_of_range is mapped into this).
class EListError : public Exception {
public:
  using Exception::Exception;
};

// A file that cannot be created, opened, read or written.
class EInOutError : public Exception {
public:
  using Exception::Exception;
};
