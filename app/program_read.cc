#include "app/program_read.h"

#include <QFile>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "ladder/error.h"
#include "ladder/room_plan.h"

namespace rungwise {

ProgramRead::ProgramRead(const QString& file) : file_(file) {
  // A name given in bytes that are not UTF-8 came here with U+FFFD in their
  // place: looked for, it would be another file's.
  if (file.contains(QChar::ReplacementCharacter)) {
    read_.set_exception(std::make_exception_ptr(ladder::Error(
        "Cannot open file \"" + file.toStdString() +
        "\". Its name is not UTF-8 text; file names must be UTF-8 here")));
    return;
  }
  auto work = [this, path = QFile::encodeName(file).toStdString()] {
    Read read;
    try {
      // A rung that cannot be read is shown as its error, the rest drawn.
      read.program = exports::LoadProgram(path, exports::BrokenRungs::kShow);
      read.listing =
          std::make_unique<ladder::Listing>(exports::TakeListing(read.program));
    } catch (...) {
      read_.set_exception(std::current_exception());
      return;
    }
    const ladder::Listing& listing = *read.listing;
    read_.set_value(std::move(read));
    if (listing.size() <= kLaidOutAtOnce) return;
    try {
      plan_.set_value(ladder::PlanRoom(listing));
    } catch (...) {
      plan_.set_exception(std::current_exception());
    }
  };
  try {
    thread_ = std::thread(work);
  } catch (const std::system_error&) {
    work();  // no room for a thread: read now
  }
}

ProgramRead::~ProgramRead() {
  if (thread_.joinable()) thread_.join();
}

ProgramRead::Read ProgramRead::Take() {
  taken_ = true;
  return read_future_.get();
}

}  // namespace rungwise
