#include "ladder/tokenizer.h"

#include "ladder/listing.h"

namespace ladder {
namespace {

bool IsSeparator(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

// Bytes of the character that starts at line[i]. In GB a lead byte 0x81-0xFE
// takes the next byte with it, whatever that is; UTF-8 steps by its
// sequences, a byte that starts none alone.
size_t CharLength(std::string_view line, size_t i, Encoding encoding) {
  const unsigned char byte = static_cast<unsigned char>(line[i]);
  if (byte < 0x80) return 1;
  if (encoding == Encoding::kGb18030) {
    return byte >= 0x81 && byte <= 0xFE && i + 1 < line.size() ? 2 : 1;
  }
  const size_t length = Utf8SequenceLength(line.substr(i));
  return length == 0 ? 1 : length;
}

// The next double quote at or after `i` that starts a character, or npos.
size_t FindQuote(std::string_view line, size_t i, Encoding encoding) {
  while (i < line.size()) {
    if (line[i] == '"') return i;
    i += CharLength(line, i, encoding);
  }
  return std::string_view::npos;
}

}  // namespace

void Tokenize(std::string_view line, Tokens* out, Encoding encoding) {
  out->tokens_.clear();
  out->unquoted_.clear();
  out->encoding_ = encoding;
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    if (IsSeparator(line[i])) {
      ++i;
      continue;
    }
    if (line[i] != '"') {
      const size_t start = i;
      while (i < n && !IsSeparator(line[i])) i += CharLength(line, i, encoding);
      out->tokens_.push_back(line.substr(start, i - start));
      continue;
    }
    // Quoted token. Most have no doubled quote and view the line directly.
    const size_t start = ++i;
    size_t close = FindQuote(line, i, encoding);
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
        close = FindQuote(line, i, encoding);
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

void TokenizeLine(const Listing& listing, size_t line, Tokens* out) {
  Tokenize(listing.line(line), out, listing.encoding());
}

std::vector<std::string> Tokenize(std::string_view line, Encoding encoding) {
  Tokens tokens;
  Tokenize(line, &tokens, encoding);
  return std::vector<std::string>(tokens.all().begin(), tokens.all().end());
}

}  // namespace ladder
