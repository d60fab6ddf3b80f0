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
#include "ladder/pieces.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ladder {
namespace {

// What a look over bytes finds: how many LFs, and whether any is a CR, a
// NUL or above ASCII.
struct ByteSurvey {
  size_t lfs = 0;
  bool cr = false;
  bool nul = false;
  bool high = false;
};

#if defined(__SSE2__)
__m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// SSE2 alone has no bit count: the LFs of sixteen bytes are counted by
// adding up their compare bytes, 1 each.
size_t SumOfBytes(__m128i sums) {
  const __m128i halves = _mm_sad_epu8(sums, _mm_setzero_si128());
  return static_cast<size_t>(_mm_cvtsi128_si32(halves)) +
         static_cast<size_t>(_mm_extract_epi16(halves, 4));
}
#endif

// Looks at [begin, end) of `data`, sixteen bytes at a time where it can.
ByteSurvey Survey(const char* data, size_t begin, size_t end) {
  ByteSurvey found;
  size_t i = begin;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  __m128i crs = zero, nuls = zero, highs = zero;
  while (i + 16 <= end) {
    // Each byte of the sums holds at most 255.
    __m128i sums = zero;
    for (const size_t stop = std::min(end - 15, i + 255 * 16); i < stop;
         i += 16) {
      const __m128i block = Load16(data + i);
      sums = _mm_add_epi8(sums, _mm_and_si128(_mm_cmpeq_epi8(block, lf), one));
      crs = _mm_or_si128(crs, _mm_cmpeq_epi8(block, cr));
      nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(block, zero));
      highs = _mm_or_si128(highs, block);
    }
    found.lfs += SumOfBytes(sums);
  }
  found.cr = _mm_movemask_epi8(crs) != 0;
  found.nul = _mm_movemask_epi8(nuls) != 0;
  found.high = _mm_movemask_epi8(highs) != 0;
#endif
  for (; i < end; ++i) {
    found.lfs += data[i] == '\n';
    found.cr = found.cr || data[i] == '\r';
    found.nul = found.nul || data[i] == '\0';
    found.high = found.high || static_cast<unsigned char>(data[i]) >= 0x80;
  }
  return found;
}

// Writes the start of the line after every LF in [begin, end) of `data`,
// offsets into it, from `out` on; `out` has room for those and no more.
// Lines are short, mostly under sixteen bytes, so a search for each LF
// costs more than the line: the bytes are looked at sixteen at a time, and
// the first four LFs of each sixteen are written whether there are that
// many or not, so that how many there are decides no branch in the usual
// case.
void WriteStartsAfterLf(const char* data, size_t begin, size_t end,
                        uint32_t* out, const uint32_t* out_end) {
  size_t i = begin;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i one = _mm_set1_epi8(1);
  // Four may be written past the last LF: only while there is room.
  for (; i + 16 <= end && out_end - out >= 4; i += 16) {
    const __m128i found = _mm_cmpeq_epi8(Load16(data + i), lf);
    // Bit 16 stands past the last byte, so that no count of zeros is of 0.
    uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(found)) | 0x10000u;
    const size_t here = SumOfBytes(_mm_and_si128(found, one));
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
#endif
  for (; i < end; ++i) {
    if (data[i] == '\n') *out++ = static_cast<uint32_t>(i + 1);
  }
}

// Bytes a thread surveys or splits, at least; whole sixteens.
constexpr size_t kChunkBytes = size_t{1} << 20;

// `size` bytes cut into chunks for threads to take: chunk k starts at
// k * step.
struct Chunks {
  size_t count = 1;
  size_t step = 0;
  size_t begin(size_t k) const { return k * step; }
  size_t end(size_t k, size_t size) const {
    return k + 1 == count ? size : (k + 1) * step;
  }
};

Chunks ChunksOf(size_t size) {
  Chunks chunks;
  chunks.count = std::clamp<size_t>(size / kChunkBytes, 1, Processors());
  chunks.step = (size / chunks.count) / 16 * 16;
  return chunks;
}

// The survey of each chunk, on threads.
std::vector<ByteSurvey> SurveyChunks(const std::string& bytes,
                                     const Chunks& chunks) {
  std::vector<ByteSurvey> surveys(chunks.count);
  OnThreads(chunks.count, [&](size_t k) {
    surveys[k] =
        Survey(bytes.data(), chunks.begin(k), chunks.end(k, bytes.size()));
  });
  return surveys;
}

ByteSurvey Whole(const std::vector<ByteSurvey>& surveys) {
  ByteSurvey whole;
  for (const ByteSurvey& part : surveys) {
    whole.lfs += part.lfs;
    whole.cr = whole.cr || part.cr;
    whole.nul = whole.nul || part.nul;
    whole.high = whole.high || part.high;
  }
  return whole;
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

Listing Listing::FromOwnedBytes(std::string&& bytes, bool looks_utf16,
                                std::optional<Encoding> known) {
  Listing listing;
  listing.looks_utf16_ = looks_utf16;
  // A long listing is looked at in chunks on threads: what bytes it holds,
  // then, where lines end at LF alone, where they start.
  Chunks chunks = ChunksOf(bytes.size());
  std::vector<ByteSurvey> surveys = SurveyChunks(bytes, chunks);
  if (Whole(surveys).nul) {
    const size_t nul = bytes.find('\0');
    listing.looks_utf16_ = listing.looks_utf16_ || LooksLikeUtf16(bytes);
    bytes.resize(nul);
    chunks = ChunksOf(bytes.size());
    surveys = SurveyChunks(bytes, chunks);
  }
  if (bytes.size() > kMaxListingBytes) throw Error("Listing too large");
  const ByteSurvey whole = Whole(surveys);
  // Bytes all of ASCII are read as ASCII text alone is.
  if (!whole.high) {
    listing.encoding_ = Encoding::kUtf8;
  } else if (known && (*known != Encoding::kUtf8 || IsValidUtf8(bytes))) {
    listing.encoding_ = *known;
  } else {
    listing.encoding_ = DetectEncoding(bytes);
  }
  listing.text_ = std::move(bytes);
  const char* const data = listing.text_.data();
  const size_t size = listing.text_.size();
  std::vector<uint32_t>& starts = listing.starts_;
  if (!whole.cr) {
    // The usual case: lines end at LF alone.
    starts.reserve(whole.lfs + 2);
    starts.resize(whole.lfs + 1);
    starts[0] = 0;
    std::vector<size_t> first(chunks.count, 1);
    for (size_t k = 1; k < chunks.count; ++k) {
      first[k] = first[k - 1] + surveys[k - 1].lfs;
    }
    OnThreads(chunks.count, [&](size_t k) {
      uint32_t* const out = starts.data() + first[k];
      WriteStartsAfterLf(data, chunks.begin(k), chunks.end(k, size), out,
                         out + surveys[k].lfs);
    });
  } else {
    starts.reserve(2 + std::count(data, data + size, '\n') +
                   std::count(data, data + size, '\r'));
    starts.push_back(0);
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
      ThrowCannotOpen(path, "Listing too large");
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
      ThrowCannotOpen(path, "Listing too large");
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
