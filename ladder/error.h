// Failures of the ladder core. Each is raised as an exception and reaches the
// user through the window's error box (or the command-line tool's stderr).
#ifndef LADDER_ERROR_H_
#define LADDER_ERROR_H_

#include <stdexcept>
#include <string>
#include <string_view>

namespace ladder {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A listing line the layout pass cannot draw; `line` is its index from 0.
class LayoutError : public Error {
 public:
  LayoutError(const std::string& message, int line)
      : Error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// A failure's message as the user reads it: a closing period is added unless
// the message is empty or ends in a byte that sorts at or before '.', so
// "List index out of bounds (1)" stays as it is.
std::string ErrorBoxText(std::string_view message);

// The system's text for an errno value, without trailing blanks, control
// characters and periods, so that a message built on it reads as one
// sentence.
std::string SystemErrorText(int error);

}  // namespace ladder

#endif  // LADDER_ERROR_H_
