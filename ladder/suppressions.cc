#include "ladder/suppressions.h"

#include <algorithm>

#include "ladder/rungs.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCopy(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
  return upper;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

}  // namespace

std::vector<std::string> SilencedBy(std::string_view comment) {
  const std::string text = UpperCopy(comment);
  constexpr std::string_view kMark = "RUNGWISE:";
  std::vector<std::string> silenced;
  for (size_t at = text.find(kMark); at != std::string::npos;
       at = text.find(kMark, at + 1)) {
    size_t i = at + kMark.size();
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (text.compare(i, 6, "IGNORE") != 0) continue;
    i += 6;
    // The words after it, separated by spaces or commas, each an
    // identifier or "all"; the list ends at the first word that is neither.
    for (;;) {
      while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
      size_t end = i;
      while (end < text.size() && IsWordCharacter(text[end])) ++end;
      const std::string_view word(text.data() + i, end - i);
      const bool id = word.size() > 2 && word.starts_with("RW") &&
                      std::all_of(word.begin() + 2, word.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
      if (word == "ALL") {
        silenced.push_back("all");
      } else if (id) {
        silenced.emplace_back(word);
      } else {
        break;
      }
      i = end;
    }
  }
  return silenced;
}

Suppressions::Suppressions(const Listing& listing) {
  Tokens tokens;
  std::string comment;
  const RungTable table(listing);
  for (const Rung& rung : table.rungs()) {
    comment.clear();
    int first = rung.sor_line;
    while (first > 0) {
      TokenizeLine(listing, static_cast<size_t>(first - 1), &tokens);
      if (tokens.mnemonic() != "//LINE") break;
      --first;
      for (size_t t = 1; t < tokens.size(); ++t) {
        comment += listing.ToUtf8(tokens[t]);
        comment += '\n';
      }
    }
    if (first == rung.sor_line) continue;
    std::vector<std::string> rules = SilencedBy(comment);
    if (rules.empty()) continue;
    Silenced silenced{first, rung.last_line, false, {}};
    for (std::string& rule : rules) {
      if (rule == "all") {
        silenced.all = true;
      } else {
        silenced.rules.push_back(std::move(rule));
      }
    }
    rungs_.push_back(std::move(silenced));
  }
}

bool Suppressions::Silences(int line, std::string_view rule) const {
  const auto after = std::upper_bound(
      rungs_.begin(), rungs_.end(), line,
      [](int l, const Silenced& s) { return l < s.first_line; });
  if (after == rungs_.begin()) return false;
  const Silenced& rung = *(after - 1);
  if (line > rung.last_line) return false;
  if (rung.all) return true;
  const std::string wanted = UpperCopy(rule);
  return std::find(rung.rules.begin(), rung.rules.end(), wanted) !=
         rung.rules.end();
}

}  // namespace ladder
