#include "ladder/tokenizer.h"

namespace ladder {
namespace {

bool IsSeparator(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

}  // namespace

void Tokenize(std::string_view line, Tokens* out) {
  out->tokens_.clear();
  out->unquoted_.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    if (IsSeparator(line[i])) {
      ++i;
      continue;
    }
    if (line[i] != '"') {
      const size_t start = i;
      while (i < n && !IsSeparator(line[i])) ++i;
      out->tokens_.push_back(line.substr(start, i - start));
      continue;
    }
    // Quoted token. Most have no doubled quote and view the line directly.
    const size_t start = ++i;
    size_t close = line.find('"', i);
    if (close == std::string_view::npos) {
      out->tokens_.push_back(line.substr(start));
      break;
    }
    if (close + 1 >= n || line[close + 1] != '"') {
      out->tokens_.push_back(line.substr(start, close - start));
      i = close + 1;
      continue;
    }
    // Collapse doubled quotes into the list's storage. Its first use on a
    // line reserves the whole line, so it never reallocates under earlier
    // views: collapsed tokens together are shorter than the line.
    if (out->unquoted_.capacity() < n) out->unquoted_.reserve(n);
    const size_t begin = out->unquoted_.size();
    for (;;) {
      out->unquoted_.append(line.substr(i, close - i));
      if (close + 1 < n && line[close + 1] == '"') {
        out->unquoted_ += '"';
        i = close + 2;
        close = line.find('"', i);
        if (close == std::string_view::npos) {
          out->unquoted_.append(line.substr(i));
          i = n;
          break;
        }
        continue;
      }
      i = close + 1;
      break;
    }
    out->tokens_.push_back(std::string_view(out->unquoted_).substr(begin));
  }
}

std::vector<std::string> Tokenize(std::string_view line) {
  Tokens tokens;
  Tokenize(line, &tokens);
  return std::vector<std::string>(tokens.all().begin(), tokens.all().end());
}

}  // namespace ladder
