#include "ladder/output_file.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ladder/error.h"

namespace ladder {
namespace {

namespace fs = std::filesystem;

using Failure = std::optional<std::string>;

Failure SystemFailure(int error) { return ladder::SystemErrorText(error); }

// Closes a descriptor when the function that opened it returns.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes it now, returning the error close reports (0 for none): on some
  // file systems a failed write shows only there.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// Returns 0 or the errno of the write that failed.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

// The name a chain of links ends at; that name need not exist yet, so a
// dangling link is followed to the file it would create.
fs::path FollowLinks(fs::path path, int* error) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return path;
    }
    std::error_code code;
    const fs::path next = fs::read_symlink(path, code);
    if (code) {
      *error = code.value();
      return {};
    }
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  *error = ELOOP;
  return {};
}

Failure WriteStandardOutput(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    const int error = errno;
    // Told here; what is left in the buffer would be told again at exit.
    __fpurge(stdout);
    std::clearerr(stdout);
    return SystemFailure(error);
  }
  return std::nullopt;
}

// Into a device or pipe, as it stands.
Failure WriteInto(const fs::path& path, std::string_view bytes) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return SystemFailure(errno);
  if (const int error = WriteAll(fd.get(), bytes)) return SystemFailure(error);
  if (const int error = fd.Close()) return SystemFailure(error);
  return std::nullopt;
}

// A new file beside `path`, renamed over it once complete. `existing` is
// the file it replaces, if any, whose permissions it takes.
Failure Replace(const fs::path& path, const struct stat* existing,
                std::string_view bytes) {
  const fs::path directory =
      path.has_parent_path() ? path.parent_path() : fs::path(".");
  fs::path temporary;
  int fd = -1;
  // Created exclusively, 0666 less the umask like any new file.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = directory / ("." + path.filename().string() + "." +
                             std::to_string(::getpid()) + "." +
                             std::to_string(attempt) + ".part");
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                0666);
    if (fd < 0 && errno != EEXIST) return SystemFailure(errno);
  }
  if (fd < 0) return SystemFailure(EEXIST);
  Descriptor file(fd);
  int error = 0;
  if (existing != nullptr &&
      ::fchmod(file.get(), existing->st_mode & 07777) != 0) {
    error = errno;
  }
  if (error == 0) error = WriteAll(file.get(), bytes);
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    return SystemFailure(error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& target,
                                           std::string_view bytes) {
  if (target == kStandardOutput) return WriteStandardOutput(bytes);
  // A device or pipe is opened by the name given: a link such as
  // /dev/stdout leads to a pipe by a name no file has.
  struct stat info;
  if (::stat(target.c_str(), &info) == 0 &&
      (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    return WriteInto(target, bytes);
  }
  int error = 0;
  const fs::path path = FollowLinks(target, &error);
  if (error != 0) return SystemFailure(error);

  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return SystemFailure(errno);
    return Replace(path, nullptr, bytes);
  }
  if (S_ISREG(info.st_mode)) {
    // Replaced by a new file, a file its owner made read-only would be
    // written whenever the folder may be.
    if (::access(path.c_str(), W_OK) != 0) return SystemFailure(errno);
    return Replace(path, &info, bytes);
  }
  if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) {
    return WriteInto(path, bytes);
  }
  if (S_ISDIR(info.st_mode)) return SystemFailure(EISDIR);
  // Written straight into, a disk would lose what it holds.
  if (S_ISBLK(info.st_mode)) return "Is a block device";
  return "Is a socket";
}

std::optional<std::string> ReplacesInput(
    const std::string& target, const std::vector<std::string>& inputs) {
  if (target == kStandardOutput) return std::nullopt;
  std::error_code code;
  if (!fs::is_regular_file(target, code)) return std::nullopt;
  for (const std::string& input : inputs) {
    if (fs::equivalent(target, input, code)) {
      return CannotWrite(target,
                         "It is the file read, which writing would replace");
    }
  }
  return std::nullopt;
}

std::string CannotWrite(const std::string& target, const std::string& reason) {
  if (target == kStandardOutput)
    return "Cannot write standard output. " + reason;
  return "Cannot write file \"" + target + "\". " + reason;
}

}  // namespace ladder
