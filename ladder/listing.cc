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
  return FromOwnedBytes(std::string(bytes));
}

Listing Listing::FromOwnedBytes(std::string&& bytes) {
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    bytes.resize(nul);
  }
  if (bytes.size() >= std::numeric_limits<uint32_t>::max()) {
    throw Error("Listing too large");
  }
  Listing listing;
  listing.encoding_ = DetectEncoding(bytes);
  listing.text_ = std::move(bytes);
  const char* const data = listing.text_.data();
  const size_t size = listing.text_.size();
  const bool has_cr = std::memchr(data, '\r', size) != nullptr;
  std::vector<uint32_t>& starts = listing.starts_;
  starts.reserve(2 + std::count(data, data + size, '\n') +
                 (has_cr ? std::count(data, data + size, '\r') : 0));
  starts.push_back(0);
  if (!has_cr) {
    // The usual case: lines end at LF alone.
    for (const char* p = data;;) {
      const void* lf = std::memchr(p, '\n', size - (p - data));
      if (lf == nullptr) break;
      p = static_cast<const char*>(lf) + 1;
      starts.push_back(static_cast<uint32_t>(p - data));
    }
  } else {
    for (size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      starts.push_back(static_cast<uint32_t>(i + 1));
    }
  }
  if (starts.back() < size) starts.push_back(static_cast<uint32_t>(size));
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
    // One read straight into the text; a file that grows meanwhile is read
    // on below.
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        ThrowCannotOpen(path, errno);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    if (got < static_cast<size_t>(info.st_size)) return bytes;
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
  return Listing::FromOwnedBytes(ReadListingFile(path));
}

}  // namespace ladder
