// A program read from its file on a thread of its own, so that reading goes
// on while the window is built and shown; a listing long enough to be laid
// out as far as each picture needs then has its layout decided on the same
// thread, before the first picture asks for it.
#ifndef APP_PROGRAM_READ_H_
#define APP_PROGRAM_READ_H_

#include <QString>
#include <cstddef>
#include <future>
#include <memory>
#include <thread>

#include "exports/program.h"
#include "ladder/layout.h"
#include "ladder/listing.h"

namespace rungwise {

// A listing longer than this is laid out as far as each picture needs, the
// rest while the window waits; a shorter one is laid out whole in less time
// than a picture takes.
inline constexpr size_t kLaidOutAtOnce = 100000;

class ProgramRead {
 public:
  struct Read {
    exports::Program program;  // its bytes moved into the listing
    std::unique_ptr<ladder::Listing> listing;
  };

  // Starts reading `file`.
  explicit ProgramRead(const QString& file);
  // Waits for the thread, which may still be deciding the layout.
  ~ProgramRead();
  ProgramRead(const ProgramRead&) = delete;
  ProgramRead& operator=(const ProgramRead&) = delete;

  const QString& file() const { return file_; }
  bool taken() const { return taken_; }
  // Waits for the program; throws what reading it threw. Once only.
  Read Take();
  // For a listing longer than kLaidOutAtOnce: its layout (PlanRoom), perhaps
  // still being decided. The listing taken must outlive this reader.
  std::shared_future<ladder::Room> room() const { return room_; }

 private:
  QString file_;
  bool taken_ = false;
  std::promise<Read> read_;
  std::future<Read> read_future_ = read_.get_future();
  std::promise<ladder::Room> plan_;
  std::shared_future<ladder::Room> room_ = plan_.get_future().share();
  std::thread thread_;
};

}  // namespace rungwise

#endif  // APP_PROGRAM_READ_H_
