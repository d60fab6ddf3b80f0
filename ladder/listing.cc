#include "ladder/listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ladder/error.h"

namespace ladder {
namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& path,
                                  const std::string& reason) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty()) full = path;
  throw Error("Cannot open file \"" + full.string() + "\". " + reason);
}

[[noreturn]] void ThrowCannotOpen(const std::string& path, int error) {
  ThrowCannotOpen(path, SystemErrorText(error));
}

}  // namespace

Listing Listing::FromBytes(std::string_view bytes, bool looks_utf16) {
  if (const size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
    looks_utf16 = looks_utf16 || LooksLikeUtf16(bytes);
    bytes = bytes.substr(0, nul);
  }
  if (bytes.size() > kMaxListingBytes) throw Error("Listing too large");
  return FromOwnedBytes(std::string(bytes), looks_utf16);
}

Listing Listing::FromOwnedBytes(std::string&& bytes, bool looks_utf16) {
  Listing listing;
  listing.looks_utf16_ = looks_utf16;
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    listing.looks_utf16_ = listing.looks_utf16_ || LooksLikeUtf16(bytes);
    bytes.resize(nul);
  }
  if (bytes.size() > kMaxListingBytes) throw Error("Listing too large");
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

std::string ReadListingFile(const std::string& path, bool* looks_utf16) {
  if (looks_utf16 != nullptr) *looks_utf16 = false;
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowCannotOpen(path, errno);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};

  struct stat info;
  if (::fstat(fd, &info) != 0) ThrowCannotOpen(path, errno);
  // Only files and character devices (/dev/null, /dev/zero) are read: a
  // pipe or socket may never end, a disk is no listing.
  if (S_ISDIR(info.st_mode)) ThrowCannotOpen(path, EISDIR);
  if (S_ISFIFO(info.st_mode)) ThrowCannotOpen(path, "Is a named pipe");
  if (S_ISSOCK(info.st_mode)) ThrowCannotOpen(path, "Is a socket");
  if (S_ISBLK(info.st_mode)) ThrowCannotOpen(path, "Is a block device");

  std::string bytes;
  if (S_ISREG(info.st_mode)) {
    if (static_cast<uintmax_t>(info.st_size) > kMaxListingBytes) {
      throw Error("Listing too large");
    }
    // One read straight into the text; a file that grows meanwhile, or a
    // short read, goes on below.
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
    if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
      // As the reads below would see it: the bytes of the first read.
      if (looks_utf16 != nullptr && nul < (size_t{1} << 16)) {
        *looks_utf16 =
            LooksLikeUtf16(std::string_view(bytes).substr(0, 1 << 16));
      }
      bytes.resize(nul);
      return bytes;
    }
    if (got < static_cast<size_t>(info.st_size)) return bytes;
  }
  // The text ends at the first NUL, so reading stops there: a source that
  // never ends (/dev/zero) is read at once.
  char buffer[1 << 16];
  for (bool first = true;; first = false) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    if (n == 0) break;
    const std::string_view chunk(buffer, static_cast<size_t>(n));
    const size_t nul = chunk.find('\0');
    if (nul != std::string_view::npos) {
      if (first && looks_utf16 != nullptr) *looks_utf16 = LooksLikeUtf16(chunk);
      bytes.append(chunk.substr(0, nul));
      break;
    }
    if (bytes.size() + chunk.size() > kMaxListingBytes) {
      throw Error("Listing too large");
    }
    bytes.append(chunk);
  }
  return bytes;
}

Listing LoadListing(const std::string& path) {
  bool looks_utf16 = false;
  std::string bytes = ReadListingFile(path, &looks_utf16);
  return Listing::FromOwnedBytes(std::move(bytes), looks_utf16);
}

}  // namespace ladder
