#include "ladder/listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "ladder/error.h"

namespace ladder {
namespace {

// The system's text for an error, without trailing blanks, control
// characters and periods, so that the message reads as one sentence.
std::string SystemErrorText(int error) {
  std::string text = std::strerror(error);
  while (!text.empty()) {
    const unsigned char last = static_cast<unsigned char>(text.back());
    if (last > ' ' && last != '.' && last != 0x7F) break;
    text.pop_back();
  }
  return text;
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty()) full = path;
  throw Error("Cannot open file \"" + full.string() + "\". " +
              SystemErrorText(error));
}

}  // namespace

Listing Listing::FromBytes(std::string_view bytes) {
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    bytes = bytes.substr(0, nul);
  }
  if (bytes.size() >= std::numeric_limits<uint32_t>::max()) {
    throw Error("Listing too large");
  }
  Listing listing;
  listing.encoding_ = DetectEncoding(bytes);
  listing.text_.reserve(bytes.size());
  listing.starts_.reserve(2 + std::count(bytes.begin(), bytes.end(), '\n') +
                          std::count(bytes.begin(), bytes.end(), '\r'));
  listing.starts_.push_back(0);
  const char* const data = bytes.data();
  const size_t size = bytes.size();
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c != '\n' && c != '\r') continue;
    listing.text_.append(data + start, i - start);
    listing.starts_.push_back(static_cast<uint32_t>(listing.text_.size()));
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < size) {
    listing.text_.append(data + start, size - start);
    listing.starts_.push_back(static_cast<uint32_t>(listing.text_.size()));
  }
  listing.text_.shrink_to_fit();
  listing.starts_.shrink_to_fit();
  return listing;
}

std::string_view Listing::ToUtf8(std::string_view bytes,
                                 std::string* scratch) const {
  if (encoding_ == Encoding::kUtf8) return bytes;
  *scratch = Gb18030ToUtf8(bytes);
  return *scratch;
}

std::string Listing::ToUtf8(std::string_view bytes) const {
  std::string scratch;
  return std::string(ToUtf8(bytes, &scratch));
}

std::string ReadListingFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowCannotOpen(path, errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info;
  if (::fstat(fd, &info) != 0) ThrowCannotOpen(path, errno);
  if (S_ISDIR(info.st_mode)) ThrowCannotOpen(path, EISDIR);

  std::string bytes;
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    bytes.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

Listing LoadListing(const std::string& path) {
  return Listing::FromBytes(ReadListingFile(path));
}

}  // namespace ladder
