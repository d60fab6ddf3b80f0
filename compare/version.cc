#include "compare/version.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <numeric>
#include <string_view>
#include <system_error>
#include <utility>

#include "exports/listing_writer.h"
#include "ladder/tokenizer.h"

namespace compare {
namespace {

void AppendTokens(const ladder::Listing& listing, const ladder::Tokens& tokens,
                  size_t first, std::string* out) {
  std::string scratch;
  for (size_t t = first; t < tokens.size(); ++t) {
    if (t > first) *out += ' ';
    exports::AppendToken(listing.ToUtf8(tokens[t], &scratch), out);
  }
}

// Whether a line is already in the form its tokens would be written in:
// tokens of printable bytes without double quotes, one space between them.
// Most lines are; their text is the line itself, with no need to cut it
// into tokens. Sets `*mnemonic_end` to the end of the first token.
bool IsPlain(std::string_view line, size_t* mnemonic_end) {
  if (line.empty() || line.front() == ' ' || line.back() == ' ') return false;
  *mnemonic_end = line.size();
  char previous = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (previous == ' ') return false;
      if (*mnemonic_end == line.size()) *mnemonic_end = i;
    } else if (static_cast<unsigned char>(c) < 0x20 || c == '"') {
      return false;
    }
    previous = c;
  }
  return true;
}

// Rungs as a listing usually has them, "SOR", instructions of plain tokens
// and "EOR", each line ended by LF alone, need no look at each line's
// tokens: their text is their bytes from the line after the SOR to the
// EOR's line, less the last LF. The helpers below find such rungs sixteen
// bytes at a time; any other rung is split line by line.

uint32_t Load4(const char* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

// Sixteen bytes, compared all at once (SSE2 on x86-64, NEON on ARM); a
// comparison gives 0xFF in each byte where it holds.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Whether the lines from `begin` to `end` of `bytes`, each ended by LF,
// are all plain (as IsPlain sees a line) and none of them empty: no space
// or LF may follow a space or a line end. The byte before `begin` ends a
// line, with an LF or a CR; any CR within the lines is refused.
bool ArePlainLines(std::string_view bytes, size_t begin, size_t end) {
  static constexpr Bytes16 kLanes = {0, 1, 2,  3,  4,  5,  6,  7,
                                     8, 9, 10, 11, 12, 13, 14, 15};
  Bytes16 bad = {};
  for (size_t i = begin; i < end; i += 16) {
    Bytes16 before, chunk;
    if (i + 16 <= bytes.size()) {
      std::memcpy(&before, bytes.data() + i - 1, sizeof(before));
      std::memcpy(&chunk, bytes.data() + i, sizeof(chunk));
    } else {
      // The last bytes of the listing, with letters after them.
      char tail[17];
      std::memset(tail, 'A', sizeof(tail));
      std::memcpy(tail, bytes.data() + i - 1, bytes.size() - i + 1);
      std::memcpy(&before, tail, sizeof(before));
      std::memcpy(&chunk, tail + 1, sizeof(chunk));
    }
    const Bytes16 lf = chunk == '\n';
    const Bytes16 separator = lf | (chunk == ' ');
    const Bytes16 separator_before =
        (before == '\n') | (before == ' ') | (before == '\r');
    // Bytes past `end` (those of the EOR line and after) do not count.
    const auto in_lines =
        kLanes < static_cast<unsigned char>(std::min<size_t>(16, end - i));
    bad |= (((chunk < 0x20) & ~lf) | (chunk == '"') |
            (separator & separator_before)) &
           in_lines;
  }
  uint64_t halves[2];
  std::memcpy(halves, &bad, sizeof(halves));
  return (halves[0] | halves[1]) == 0;
}

// The line of the EOR that ends the rung whose instructions start at line
// `first`, when the rung is one ArePlainLines accepts and its EOR line is
// "EOR" alone; otherwise -1.
int PlainRungEnd(const ladder::Listing& listing, size_t first) {
  static const uint32_t kHead = Load4("\xFF\xFF\xFF");  // the first 3 bytes
  static const uint32_t kSor = Load4("SOR"), kEor = Load4("EOR");
  static const uint32_t kEnd = Load4("END"), kEorLine = Load4("EOR\n");
  const std::string_view bytes = listing.bytes();
  for (size_t j = first; j < listing.size(); ++j) {
    const size_t start = listing.line_start(j);
    if (start + 4 > bytes.size()) return -1;
    const uint32_t word = Load4(bytes.data() + start);
    const uint32_t head = word & kHead;
    // Any line whose mnemonic may be SOR, EOR or END ends the search.
    if (head != kSor && head != kEor && head != kEnd) continue;
    if (word != kEorLine) return -1;
    if (!ArePlainLines(bytes, listing.line_start(first), start)) return -1;
    return static_cast<int>(j);
  }
  return -1;
}

// Where a rung's texts and lines lie in the version's stores while they
// still grow, for a rung that keeps any of them there.
struct Spans {
  // Marks a text or lines already pointed to where they lie.
  static constexpr size_t kSet = static_cast<size_t>(-1);
  size_t routine = 0, rung = 0;
  size_t text_begin = kSet, text_end = 0;
  size_t comment_begin = 0, comment_end = 0;
  size_t instructions_begin = kSet, instructions_end = 0;
  size_t comments_begin = 0, comments_end = 0;
};

}  // namespace

Version Version::Load(const std::string& path) {
  return Version(exports::LoadProgram(path));
}

namespace {

VersionRead ReadVersion(const std::string& path) {
  VersionRead read;
  try {
    read.version.emplace(Version::Load(path));
  } catch (...) {
    read.error = std::current_exception();
  }
  return read;
}

}  // namespace

Version& VersionRead::Get() {
  if (error) std::rethrow_exception(error);
  return *version;
}

VersionsRead ReadVersions(const std::string& old_path,
                          const std::string& new_path) {
  std::future<VersionRead> new_read;
  try {
    new_read =
        std::async(std::launch::async, [&] { return ReadVersion(new_path); });
  } catch (const std::system_error&) {
    // No room for a thread: one after the other.
    VersionRead old_read = ReadVersion(old_path);
    return {std::move(old_read), ReadVersion(new_path)};
  }
  VersionRead old_read = ReadVersion(old_path);
  return {std::move(old_read), new_read.get()};
}

Version::Version(exports::Program program)
    : program_(std::move(program)),
      listing_(
          std::make_unique<ladder::Listing>(exports::TakeListing(program_))),
      texts_(std::make_unique<std::string>()),
      lines_(std::make_unique<std::vector<int>>()) {
  Split();
}

void Version::Split() {
  const ladder::Listing& listing = *listing_;
  const std::vector<exports::RoutineOrigin>& origins = program_.routines;
  size_t next_origin = 0;  // the next routine of the export
  const exports::RoutineOrigin* origin = nullptr;
  size_t next_rung_origin = 0;
  const bool utf8 = listing.encoding() == ladder::Encoding::kUtf8;
  std::string& texts = *texts_;
  std::vector<int>& lines = *lines_;
  // Written once, not cleared first.
  line_numbers_ = std::make_unique_for_overwrite<int[]>(listing.size());
  std::iota(line_numbers_.get(), line_numbers_.get() + listing.size(), 0);
  const std::span<const int> all_line_numbers(line_numbers_.get(),
                                              listing.size());

  routines_.emplace_back();
  std::vector<Spans> spans;       // of the rungs that keep a text or lines
  std::vector<int> comment;       // //LINE lines waiting for their SOR
  Rung* rung = nullptr;           // the open rung, cut line by line
  std::vector<int> instructions;  // of the open rung
  int eors = 0;                   // the diagram's rung counter
  ladder::Tokens tokens;
  const auto close_rung = [&] {
    if (rung == nullptr) return;
    if (rung->last_line < rung->sor_line) rung->last_line = rung->sor_line;
    Spans& s = spans.back();
    s.text_end = texts.size();
    s.instructions_begin = lines.size();
    lines.insert(lines.end(), instructions.begin(), instructions.end());
    s.instructions_end = lines.size();
    instructions.clear();
    rung = nullptr;
  };

  const int line_count = static_cast<int>(listing.size());
  // A line outside the rungs (none for -1), after the //LINE lines waiting
  // above it that no SOR follows.
  ladder::Tokens loose_tokens;
  const auto loose = [&](int line) {
    Routine& routine = routines_.back();
    const auto add = [&](int each) {
      ladder::TokenizeLine(listing, static_cast<size_t>(each), &loose_tokens);
      if (!routine.loose_lines.empty()) routine.loose_text += '\n';
      AppendTokens(listing, loose_tokens, 0, &routine.loose_text);
      routine.loose_lines.push_back(each);
    };
    for (const int waiting : comment) add(waiting);
    comment.clear();
    if (line >= 0) add(line);
  };

  for (int i = 0; i < line_count; ++i) {
    const std::string_view line = listing.line(static_cast<size_t>(i));
    size_t mnemonic_end = 0;
    const bool plain = utf8 && IsPlain(line, &mnemonic_end);
    std::string_view mnemonic;
    if (plain) {
      mnemonic = line.substr(0, mnemonic_end);
    } else {
      ladder::TokenizeLine(listing, static_cast<size_t>(i), &tokens);
      if (tokens.empty()) continue;
      mnemonic = tokens[0];
    }
    if (rung != nullptr && mnemonic != "SOR" && mnemonic != "END") {
      if (mnemonic == "EOR") {
        rung->last_line = i;
        ++eors;
        close_rung();
      } else {
        rung->last_line = i;
        instructions.push_back(i);
        if (texts.size() > spans.back().text_begin) texts += '\n';
        if (plain) {
          texts.append(line);
        } else {
          AppendTokens(listing, tokens, 0, &texts);
        }
      }
      continue;
    }
    close_rung();
    if (plain && (mnemonic == "//LINE" || mnemonic == "//COMM")) {
      ladder::TokenizeLine(listing, static_cast<size_t>(i), &tokens);
    }
    if (mnemonic == "SOR") {
      Rung& added = routines_.back().rungs.emplace_back();
      added.first_line = comment.empty() ? i : comment.front();
      added.sor_line = i;
      added.number = eors;
      if (origin != nullptr) {
        while (next_rung_origin < origin->rungs.size() &&
               origin->rungs[next_rung_origin].sor_line < i) {
          ++next_rung_origin;
        }
        if (next_rung_origin < origin->rungs.size() &&
            origin->rungs[next_rung_origin].sor_line == i) {
          added.number = origin->rungs[next_rung_origin].number;
        }
      }
      const int eor = utf8 ? PlainRungEnd(listing, i + 1) : -1;
      if (eor >= 0) {
        // The text and the lines are a run of the listing's.
        const size_t begin = listing.line_start(i + 1);
        const size_t end = listing.line_start(eor);
        added.text =
            listing.bytes().substr(begin, end > begin ? end - begin - 1 : 0);
        added.instruction_lines = all_line_numbers.subspan(i + 1, eor - i - 1);
        added.last_line = eor;
        ++eors;
      }
      if (eor < 0 || !comment.empty()) {
        Spans& s = spans.emplace_back();
        s.routine = routines_.size() - 1;
        s.rung = routines_.back().rungs.size() - 1;
        s.comment_begin = texts.size();
        for (const int comment_line : comment) {
          ladder::TokenizeLine(listing, static_cast<size_t>(comment_line),
                               &tokens);
          for (size_t t = 1; t < tokens.size(); ++t) {
            if (texts.size() > s.comment_begin) texts += '\n';
            std::string scratch;
            texts.append(listing.ToUtf8(tokens[t], &scratch));
          }
        }
        s.comment_end = texts.size();
        s.comments_begin = lines.size();
        lines.insert(lines.end(), comment.begin(), comment.end());
        s.comments_end = lines.size();
        comment.clear();
        if (eor < 0) {
          s.text_begin = texts.size();
          rung = &added;
        }
      }
      if (eor >= 0) i = eor;
    } else if (mnemonic == "//LINE") {
      comment.push_back(i);
    } else if (mnemonic == "//COMM") {
      loose(-1);
      while (next_origin < origins.size() &&
             origins[next_origin].remark_line < i) {
        ++next_origin;
      }
      Routine routine;
      routine.remark_line = i;
      if (tokens.size() > 1) {
        std::string scratch;
        routine.remark = std::string(listing.ToUtf8(tokens[1], &scratch));
        routine.key = std::string(exports::RoutineKey(routine.remark));
      }
      if (next_origin < origins.size() &&
          origins[next_origin].remark_line == i) {
        origin = &origins[next_origin];
        next_rung_origin = 0;
        routine.name = origin->Name();
        routine.source = origin->source;
      } else {
        origin = nullptr;
        routine.name = routine.key;
      }
      routines_.push_back(std::move(routine));
    } else {
      // A stray line between rungs; an END marks the program's end,
      // whichever routine it stands in.
      loose(mnemonic == "END" ? -1 : i);
    }
  }
  close_rung();
  loose(-1);
  // The stores are complete: point the rungs that keep anything there into
  // them.
  const std::string_view all_texts = texts;
  const std::span<const int> all_lines = lines;
  for (const Spans& s : spans) {
    Rung& each = routines_[s.routine].rungs[s.rung];
    if (s.text_begin != Spans::kSet) {
      each.text = all_texts.substr(s.text_begin, s.text_end - s.text_begin);
    }
    each.comment =
        all_texts.substr(s.comment_begin, s.comment_end - s.comment_begin);
    if (s.instructions_begin != Spans::kSet) {
      each.instruction_lines = all_lines.subspan(
          s.instructions_begin, s.instructions_end - s.instructions_begin);
    }
    each.comment_lines =
        all_lines.subspan(s.comments_begin, s.comments_end - s.comments_begin);
  }
  // Nothing before the first remark: no routine for it.
  if (routines_.front().rungs.empty() &&
      routines_.front().loose_lines.empty()) {
    routines_.erase(routines_.begin());
  }
}

}  // namespace compare
