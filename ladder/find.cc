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

// Whether `haystack` shows `needle` in either case. ASCII, most of any
// listing, is compared as it stands; other letters are folded first.
bool Holds(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return false;
  if (IsAscii(needle) && IsAscii(haystack)) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(),
                       needle.end(), [](char a, char b) {
                         return Fold(a) == Fold(b);
                       }) != haystack.end();
  }
  return FoldCase(haystack).find(FoldCase(needle)) != std::string::npos;
}

// Room left above a found element: its tag is drawn 25 rows above its wire.
constexpr int kRoomAbove = 40;

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

namespace {

// The first token of `line` that shows `text`, or -1: see LineShows.
// `block` tells whether the line is a function block.
int TokenShowing(const Listing& listing, size_t line, std::string_view text,
                 bool* block = nullptr) {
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
    if (Holds(listing.ToUtf8(tokens[j], &scratch), text)) {
      return static_cast<int>(j);
    }
  }
  return -1;
}

}  // namespace

bool LineShows(const Listing& listing, size_t line, std::string_view text) {
  return TokenShowing(listing, line, text) >= 0;
}

ElementBox FoundBox(const Listing& listing, size_t line, std::string_view text,
                    const ElementBox& box) {
  bool block = false;
  const int j = TokenShowing(listing, line, text, &block);
  if (j < 1 || !block) return box;
  // An operand of a block: its row, which may lie far down a tall block.
  const int top =
      ClampCoordinate(OperandRowY(int64_t{box.top} + kBlockTopAboveWire, j));
  return {box.left, box.right, top, ClampCoordinate(int64_t{top} + 12)};
}

int FindNext(const Listing& listing, std::string_view text, int after,
             int lines) {
  lines = std::min(lines, static_cast<int>(listing.size()));
  if (lines <= 0 || text.empty()) return -1;
  const int start = std::clamp(after + 1, 0, lines);
  for (int k = 0; k < lines; ++k) {
    const int line = (start + k) % lines;
    if (LineShows(listing, line, text)) return line;
  }
  return -1;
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
