#include "ladder/listing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ladder/error.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ladder {
namespace {

// The starts of the lines after every LF in `data` (of `size` bytes),
// offsets into it, appended to `starts`. Lines are short, mostly under
// sixteen bytes, so a search for each LF costs more than the line: the
// bytes are looked at sixteen at a time, and the first four LFs of each
// sixteen are written whether there are that many or not, so that how
// many there are decides no branch in the usual case.
void AddStartsAfterLf(const char* data, size_t size,
                      std::vector<uint32_t>* starts) {
  size_t i = 0;
#if defined(__SSE2__)
  // SSE2 alone has no bit count: the LFs of sixteen bytes are counted by
  // adding up their compare bytes.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i ones = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  auto lfs = [&](size_t at) {
    return _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), lf);
  };
  auto count_of = [&](__m128i sums) {
    const __m128i halves = _mm_sad_epu8(sums, zero);
    return static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
           static_cast<size_t>(_mm_extract_epi16(halves, 4));
  };
  const size_t whole = size / 16 * 16;
  size_t count = 0;
  for (size_t at = 0; at < whole;) {
    // Each byte of the sums holds at most 255.
    __m128i sums = zero;
    for (const size_t stop = std::min(whole, at + 255 * 16); at < stop;
         at += 16) {
      sums = _mm_add_epi8(sums, _mm_and_si128(lfs(at), ones));
    }
    count += count_of(sums);
  }
  const size_t kept = starts->size();
  // Room for the four written past the last LF of the last sixteen.
  starts->resize(kept + count + 4);
  uint32_t* out = starts->data() + kept;
  for (; i < whole; i += 16) {
    const __m128i found = lfs(i);
    // Bit 16 stands past the last byte, so that no count of zeros is of 0.
    uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(found)) | 0x10000u;
    const size_t here = count_of(_mm_and_si128(found, ones));
    const auto base = static_cast<uint32_t>(i + 1);
    for (size_t k = 0; k < 4; ++k) {
      out[k] = base + static_cast<uint32_t>(std::countr_zero(mask));
      mask &= mask - 1;
    }
    for (size_t k = 4; k < here; ++k) {
      out[k] = base + static_cast<uint32_t>(std::countr_zero(mask));
      mask &= mask - 1;
    }
    out += here;
  }
  starts->resize(kept + count);
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n') starts->push_back(static_cast<uint32_t>(i + 1));
  }
}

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
  starts.push_back(0);
  if (!has_cr) {
    // The usual case: lines end at LF alone.
    AddStartsAfterLf(data, size, &starts);
  } else {
    starts.reserve(2 + std::count(data, data + size, '\n') +
                   std::count(data, data + size, '\r'));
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
