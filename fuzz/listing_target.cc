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

// The tokens of `line` by the rules of ladder/tokenizer.h, byte by byte.
std::vector<std::string> ReferenceTokens(std::string_view line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (IsSeparator(line[i])) {
      ++i;
      continue;
    }
    std::string token;
    if (line[i] != '"') {
      while (i < line.size() && !IsSeparator(line[i])) token += line[i++];
    } else {
      ++i;
      while (i < line.size()) {
        if (line[i] != '"') {
          token += line[i++];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          token += '"';
          i += 2;
        } else {
          ++i;
          break;
        }
      }
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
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
  const ladder::Encoding expected =
      IsStrictUtf8(text) ? ladder::Encoding::kUtf8 : ladder::Encoding::kGb18030;
  if (listing.encoding() != expected) return "wrong encoding detected";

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

    ladder::Tokenize(line, &tokens);
    const std::vector<std::string> expected_tokens = ReferenceTokens(line);
    const std::vector<std::string> copied = ladder::Tokenize(line);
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
