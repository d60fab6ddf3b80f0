// fuzz_listing: splitting a file into lines, lines into tokens, and the
// display text of both.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "ladder/listing.h"
#include "ladder/text_codec.h"
#include "ladder/tokenizer.h"

namespace rungwise::fuzz {
namespace {

bool IsSeparator(char c) {
  const unsigned char byte = static_cast<unsigned char>(c);
  return byte >= 0x01 && byte <= 0x20;
}

// The lines of `bytes` by the rules of ladder/listing.h, byte by byte: a line
// ends at CR, LF or CR LF, the first NUL ends the text, and a last line
// without a line end still counts.
std::vector<std::string_view> ReferenceLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// The tokens of `line` by the rules of ladder/tokenizer.h, character by
// character. The line is cut into characters first: in a GB18030 listing a
// byte 0x81-0xFE and the byte after it are one; a UTF-8 listing is valid
// UTF-8, whose later bytes of a character (0x80-0xBF) are never separators
// or quotes, so byte by byte serves there.
std::vector<std::string> ReferenceTokens(std::string_view line, bool gb) {
  std::vector<std::string_view> chars;
  for (size_t i = 0; i < line.size();) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    const size_t length =
        gb && byte >= 0x81 && byte <= 0xFE && i + 1 < line.size() ? 2 : 1;
    chars.push_back(line.substr(i, length));
    i += length;
  }
  const auto separator = [&](size_t k) {
    return chars[k].size() == 1 && IsSeparator(chars[k][0]);
  };
  const auto quote = [&](size_t k) { return chars[k] == "\""; };
  std::vector<std::string> tokens;
  size_t k = 0;
  while (k < chars.size()) {
    if (separator(k)) {
      ++k;
      continue;
    }
    std::string token;
    if (!quote(k)) {
      while (k < chars.size() && !separator(k)) token += chars[k++];
    } else {
      ++k;
      while (k < chars.size()) {
        if (!quote(k)) {
          token += chars[k++];
        } else if (k + 1 < chars.size() && quote(k + 1)) {
          token += '"';
          k += 2;
        } else {
          ++k;
          break;
        }
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Whether every byte above 0x7F pairs with the next, both in A1-FE.
bool PairsAsGb2312(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) continue;
    if (c < 0xA1 || c == 0xFF || i + 1 == bytes.size()) return false;
    const unsigned char d = static_cast<unsigned char>(bytes[++i]);
    if (d < 0xA1 || d == 0xFF) return false;
  }
  return true;
}

// What ToUtf8 promises for `bytes` of `listing`: UTF-8, the same through
// both forms, the bytes themselves for a UTF-8 listing, and text that
// survives the way to GB18030 and back (which MeasureText relies on).
std::string CheckDisplay(const ladder::Listing& listing, std::string_view bytes,
                         std::string_view what) {
  std::string scratch;
  const std::string_view shown = listing.ToUtf8(bytes, &scratch);
  if (!IsStrictUtf8(shown)) {
    return std::string(what) + " displays as invalid UTF-8: " + Quote(shown);
  }
  if (listing.ToUtf8(bytes) != shown) {
    return std::string(what) + " displays differently through the two forms";
  }
  if (listing.encoding() == ladder::Encoding::kUtf8 && shown != bytes) {
    return std::string(what) + " of a UTF-8 listing displays changed";
  }
  const std::string gb = ladder::Utf8ToGb18030(shown);
  if (ladder::Gb18030ToUtf8(gb) != shown) {
    return std::string(what) +
           " does not survive GB18030 and back: " + Quote(shown);
  }
  if (ladder::Gb18030Length(shown) != static_cast<int>(gb.size())) {
    return std::string(what) + ": Gb18030Length " +
           std::to_string(ladder::Gb18030Length(shown)) + " but " +
           std::to_string(gb.size()) + " GB18030 bytes";
  }
  return "";
}

}  // namespace

std::string RunListing(std::string_view input) {
  const std::string_view bytes = CutInput(input);
  const ladder::Listing listing = ladder::Listing::FromBytes(bytes);

  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  if (ladder::IsValidUtf8(text) != IsStrictUtf8(text)) {
    return "IsValidUtf8 says " +
           std::string(ladder::IsValidUtf8(text) ? "valid" : "invalid") +
           " for " + Quote(text);
  }
  // Text that is not UTF-8 is GB18030; UTF-8 that cannot be GB2312 is UTF-8.
  // Between the two the detector weighs the characters.
  if (!IsStrictUtf8(text) && listing.encoding() != ladder::Encoding::kGb18030) {
    return "invalid UTF-8 read as UTF-8";
  }
  if (IsStrictUtf8(text) && !PairsAsGb2312(text) &&
      listing.encoding() != ladder::Encoding::kUtf8) {
    return "UTF-8 that is no GB2312 read as GB18030";
  }
  const bool gb = listing.encoding() == ladder::Encoding::kGb18030;

  const std::vector<std::string_view> lines = ReferenceLines(bytes);
  if (listing.size() != lines.size()) {
    return std::to_string(listing.size()) + " lines instead of " +
           std::to_string(lines.size());
  }
  if (listing.empty() != lines.empty()) return "empty() disagrees with size()";

  ladder::Tokens tokens;  // reused from line to line, as the pass does
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    const std::string_view line = listing.line(i);
    if (line != lines[i]) {
      return where + " is " + Quote(line) + " instead of " + Quote(lines[i]);
    }
    if (std::string broken = CheckDisplay(listing, line, where);
        !broken.empty()) {
      return broken;
    }

    ladder::Tokenize(line, &tokens, listing.encoding());
    const std::vector<std::string> expected_tokens = ReferenceTokens(line, gb);
    const std::vector<std::string> copied =
        ladder::Tokenize(line, listing.encoding());
    if (tokens.size() != expected_tokens.size() ||
        copied.size() != expected_tokens.size()) {
      return where + " " + Quote(line) + " has " +
             std::to_string(tokens.size()) + " tokens instead of " +
             std::to_string(expected_tokens.size());
    }
    if (tokens.empty() != expected_tokens.empty() ||
        tokens.mnemonic() != (expected_tokens.empty()
                                  ? std::string_view()
                                  : std::string_view(expected_tokens[0]))) {
      return where + ": wrong mnemonic";
    }
    for (size_t t = 0; t < expected_tokens.size(); ++t) {
      const std::string token_where = where + " token " + std::to_string(t);
      if (tokens[t] != expected_tokens[t] || tokens.all()[t] != tokens[t] ||
          copied[t] != expected_tokens[t]) {
        return token_where + " is " + Quote(tokens[t]) + " instead of " +
               Quote(expected_tokens[t]) + " in " + Quote(line);
      }
      std::string scratch;
      const std::string_view shown = listing.ToUtf8(tokens[t], &scratch);
      if (!IsStrictUtf8(shown) || listing.ToUtf8(tokens[t]) != shown) {
        return token_where + " displays as " + Quote(shown);
      }
    }
  }
  return "";
}

}  // namespace rungwise::fuzz
