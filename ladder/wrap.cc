#include "ladder/wrap.h"

#include <algorithm>
#include <cstddef>

#include "ladder/glyphs.h"

namespace ladder {
namespace {

int Width(std::string_view utf8) { return MeasureText(utf8).width; }

// The bytes of the UTF-8 character starting at `at`.
size_t CharacterLength(std::string_view utf8, size_t at) {
  const auto lead = static_cast<unsigned char>(utf8[at]);
  size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > utf8.size()) length = utf8.size() - at;
  return length;
}

// Cuts a word wider than a line between its characters; the last piece,
// which may take more words, is left in `*rest`.
void CutWord(std::string_view word, int width,
             std::vector<std::string_view>* lines, std::string_view* rest) {
  size_t start = 0;
  int used = 0;
  for (size_t at = 0; at < word.size();) {
    const size_t length = CharacterLength(word, at);
    const int w = Width(word.substr(at, length));
    if (used + w > width && at > start) {
      lines->push_back(word.substr(start, at - start));
      start = at;
      used = 0;
    }
    used += w;
    at += length;
  }
  *rest = word.substr(start);
}

}  // namespace

void WrapText(std::string_view utf8, int width,
              std::vector<std::string_view>* lines) {
  const size_t first = utf8.find_first_not_of(' ');
  if (first == std::string_view::npos || Width(utf8) <= width) {
    lines->push_back(utf8);
    return;
  }
  // The line being filled: utf8[start, end), empty when start == npos.
  size_t start = std::string_view::npos;
  size_t end = 0;
  for (size_t at = first; at < utf8.size();) {
    const size_t word_end = std::min(utf8.find(' ', at), utf8.size());
    if (start != std::string_view::npos &&
        Width(utf8.substr(start, word_end - start)) <= width) {
      end = word_end;
    } else {
      if (start != std::string_view::npos) {
        lines->push_back(utf8.substr(start, end - start));
      }
      std::string_view word = utf8.substr(at, word_end - at);
      if (Width(word) > width) {
        std::string_view rest;
        CutWord(word, width, lines, &rest);
        at = static_cast<size_t>(rest.data() - utf8.data());
      }
      start = at;
      end = word_end;
    }
    at = utf8.find_first_not_of(' ', word_end);
    if (at == std::string_view::npos) break;
  }
  if (start != std::string_view::npos) {
    lines->push_back(utf8.substr(start, end - start));
  }
}

}  // namespace ladder
