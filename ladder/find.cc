#include "ladder/find.h"

#include <algorithm>
#include <string>

#include "ladder/glyphs.h"
#include "ladder/instructions.h"
#include "ladder/ladder_view.h"
#include "ladder/text_codec.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80;
  });
}

// A byte that can be part of a word: ASCII letters, digits and '_', and
// every byte of a character past ASCII.
bool WordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') ||
         (b >= 'a' && b <= 'z') || b == '_';
}

// Whether `needle` stands at `at` in `haystack` as a whole word.
bool WholeWordAt(std::string_view haystack, size_t at, size_t size) {
  return (at == 0 || !WordByte(haystack[at - 1])) &&
         (at + size >= haystack.size() || !WordByte(haystack[at + size]));
}

// Whether `haystack` shows `needle`: in either case unless the options ask
// for ASCII letters in their case, and anywhere unless they ask for a whole
// word. ASCII, most of any listing, is compared as it stands; other letters
// are folded first.
bool Holds(std::string_view haystack, std::string_view needle,
           const FindOptions& options) {
  if (needle.size() > haystack.size()) return false;
  const auto found_in = [&](std::string_view hay, std::string_view pin,
                            auto same) {
    for (auto it = hay.begin();; ++it) {
      it = std::search(it, hay.end(), pin.begin(), pin.end(), same);
      if (it == hay.end()) return false;
      if (!options.whole_word ||
          WholeWordAt(hay, static_cast<size_t>(it - hay.begin()), pin.size())) {
        return true;
      }
    }
  };
  if (options.match_case) {
    return found_in(haystack, needle, [](char a, char b) { return a == b; });
  }
  if (IsAscii(needle) && IsAscii(haystack)) {
    return found_in(haystack, needle,
                    [](char a, char b) { return Fold(a) == Fold(b); });
  }
  const std::string hay = FoldCase(haystack);
  const std::string pin = FoldCase(needle);
  return found_in(hay, pin, [](char a, char b) { return a == b; });
}

// Room left above a found element: its tag is drawn 25 rows above its wire.
constexpr int kRoomAbove = 40;

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

namespace {

// The first token of `line` that shows `text`, or -1: see LineShows.
// `block` tells whether the line is a function block.
int TokenShowing(const Listing& listing, size_t line, std::string_view text,
                 const FindOptions& options, bool* block = nullptr) {
  if (text.empty()) return -1;
  Tokens tokens;
  TokenizeLine(listing, line, &tokens);
  if (tokens.empty()) return -1;
  // What the diagram shows of the line.
  const Drawn drawn = DrawnAs(tokens.mnemonic());
  if (IsMark(drawn)) return -1;
  size_t first = 0;
  size_t last = tokens.size();  // one past
  const bool element = IsSymbol(drawn) || drawn == Drawn::kRemark;
  if (element) {
    first = 1;
    last = std::min<size_t>(2, tokens.size());
  } else if (drawn == Drawn::kTextBlock) {
    first = 1;
  }
  if (block != nullptr) *block = drawn == Drawn::kBlock;
  std::string scratch;
  for (size_t j = first; j < last; ++j) {
    if (Holds(listing.ToUtf8(tokens[j], &scratch), text, options)) {
      return static_cast<int>(j);
    }
  }
  return -1;
}

}  // namespace

bool LineShows(const Listing& listing, size_t line, std::string_view text,
               const FindOptions& options) {
  return TokenShowing(listing, line, text, options) >= 0;
}

ElementBox FoundBox(const Listing& listing, size_t line, std::string_view text,
                    const ElementBox& box, const FindOptions& options) {
  bool block = false;
  const int j = TokenShowing(listing, line, text, options, &block);
  if (j < 1 || !block) return box;
  // An operand of a block: its row, which may lie far down a tall block.
  const int top =
      ClampCoordinate(OperandRowY(int64_t{box.top} + kBlockTopAboveWire, j));
  return {box.left, box.right, top, ClampCoordinate(int64_t{top} + 12)};
}

int FindNext(const Listing& listing, std::string_view text, int after,
             int lines, const FindOptions& options) {
  lines = std::min(lines, static_cast<int>(listing.size()));
  if (lines <= 0 || text.empty()) return -1;
  const int start = std::clamp(after + 1, 0, lines);
  for (int k = 0; k < lines; ++k) {
    const int line = (start + k) % lines;
    if (LineShows(listing, line, text, options)) return line;
  }
  return -1;
}

std::vector<int> FindAll(const Listing& listing, std::string_view text,
                         const FindOptions& options) {
  std::vector<int> hits;
  if (text.empty()) return hits;
  const int lines = static_cast<int>(listing.size());
  for (int line = 0; line < lines; ++line) {
    if (LineShows(listing, static_cast<size_t>(line), text, options)) {
      hits.push_back(line);
    }
  }
  return hits;
}

int HitAfter(const std::vector<int>& hits, int after, int lines) {
  const auto end = std::lower_bound(hits.begin(), hits.end(), lines);
  if (end == hits.begin()) return -1;
  const auto next = std::upper_bound(hits.begin(), end, after);
  return next != end ? *next : hits.front();
}

int HitBefore(const std::vector<int>& hits, int before, int lines) {
  const auto end = std::lower_bound(hits.begin(), hits.end(), lines);
  if (end == hits.begin()) return -1;
  auto previous = std::lower_bound(hits.begin(), end, before);
  return previous != hits.begin() ? *(previous - 1) : *(end - 1);
}

int ScrollToShow(const ElementBox& box, int scroll, int height) {
  const int top = scroll * kScrollStep;
  if (box.top - kRoomAbove >= top && box.bottom < top + height) return scroll;
  return std::max(0, FloorDiv(box.top - kRoomAbove, kScrollStep));
}

int ScrollAcrossToShow(const ElementBox& box, int across, int width) {
  const int left = across * kScrollStep;
  if (box.left - kRoomAbove >= left && box.right < left + width) return across;
  // A box that shows from the left edge is shown from there, with the rung
  // numbers.
  if (box.right < width) return 0;
  // Its tag starts left of its box: room is left before it.
  return std::max(0, FloorDiv(box.left - kRoomAbove, kScrollStep));
}

int ScrollToTop(const ElementBox& box) {
  return std::max(0, FloorDiv(box.top, kScrollStep));
}

int RungTopLine(const Listing& listing, int sor_line) {
  Tokens tokens;
  int top = sor_line;
  for (int i = sor_line - 1; i >= 0; --i) {
    TokenizeLine(listing, static_cast<size_t>(i), &tokens);
    const Drawn drawn = DrawnAs(tokens.mnemonic());
    if (!tokens.empty() &&
        (drawn == Drawn::kRemark || drawn == Drawn::kTextBlock)) {
      top = i;
    } else if (!tokens.empty()) {
      break;
    }
  }
  return top;
}

}  // namespace ladder
