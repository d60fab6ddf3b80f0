#include "ladder/xref.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "ladder/instructions.h"
#include "ladder/rungs.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The tags `tag` is part of: the text before each '.', '[' or '/'.
std::vector<std::string_view> Containers(std::string_view tag) {
  std::vector<std::string_view> parts;
  for (size_t i = 1; i < tag.size(); ++i) {
    if (tag[i] == '.' || tag[i] == '[' || tag[i] == '/') {
      parts.push_back(tag.substr(0, i));
    }
  }
  return parts;
}

// The arrays `tag` names an element of at an index that is not a number
// (`A` of `A[i]`, `S.Arr` of `S.Arr[i+1].X`): that element may be any.
std::vector<std::string_view> ArraysAtVariableIndex(std::string_view tag) {
  std::vector<std::string_view> arrays;
  for (size_t open = tag.find('['); open != std::string_view::npos;) {
    int depth = 0;
    size_t close = open;
    bool number = true;
    for (; close < tag.size(); ++close) {
      const char c = tag[close];
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) break;
      if (close > open && !IsDigit(c) && c != ',') number = false;
    }
    if (!number) arrays.push_back(tag.substr(0, open));
    open = close < tag.size() ? tag.find('[', close) : std::string_view::npos;
  }
  return arrays;
}

// The tags used one way (read, or written), for telling whether a tag used
// the other way is related to one of them.
struct UsedTags {
  std::set<std::string, std::less<>> names;
  std::set<std::string, std::less<>> containers;  // of every name
  std::set<std::string, std::less<>> arrays;      // indexed by a non-number
  void Add(const std::string& tag) {
    if (!names.insert(tag).second) return;
    for (std::string_view part : Containers(tag)) containers.emplace(part);
    for (std::string_view array : ArraysAtVariableIndex(tag)) {
      arrays.emplace(array);
    }
  }
  // Whether a tag of these is `tag`, holds it, or is held by it, or may be
  // the same element of an array.
  bool Related(std::string_view tag) const {
    if (names.contains(tag) || containers.contains(tag)) return true;
    for (std::string_view part : Containers(tag)) {
      if (names.contains(part) || arrays.contains(part)) return true;
    }
    for (std::string_view array : ArraysAtVariableIndex(tag)) {
      if (names.contains(array) || containers.contains(array)) return true;
    }
    return false;
  }
};

bool IsAddress(std::string_view tag, char iec, char letter, char other) {
  if (tag.size() >= 2 && tag[0] == '%' && tag[1] == iec) return true;
  if (tag.size() >= 2 && (tag[0] == letter || tag[0] == other) &&
      IsDigit(tag[1])) {
    return true;
  }
  if (tag.size() >= 2 && tag[0] == letter && tag[1] == ':') return true;
  // Module tags: Name:Slot:I or Name:Slot:I.Member.
  const std::string section = {':', letter};
  const size_t at = tag.find(section + ".");
  if (at != std::string_view::npos && at > 0) return true;
  return tag.size() > 2 && tag.ends_with(section);
}

// A tag as the cross-reference lists it: an index is the same however it
// is spaced (Arr[Idx + 1] is Arr[Idx+1]).
std::string TagName(std::string tag) {
  if (tag.find('[') == std::string::npos) return tag;
  std::erase_if(tag, [](char c) { return c == ' ' || c == '\t'; });
  return tag;
}

// An OTE's coil, which one rung of a scan alone drives; the controller
// drives it however the mnemonic is spelled.
bool Energizes(const TagUse& use) {
  const Instruction* known = FindInstruction(use.instruction);
  return known != nullptr && known->drawn == Drawn::kCoil;
}

std::string RungText(int rung) {
  return rung >= 0 ? "rung " + std::to_string(rung) : "no rung";
}

}  // namespace

bool IsInputByName(std::string_view tag) {
  return IsAddress(tag, 'I', 'I', 'X');
}

bool IsOutputByName(std::string_view tag) {
  return IsAddress(tag, 'Q', 'Q', 'Y') || IsAddress(tag, 'Q', 'O', 'O');
}

CrossReference::CrossReference(const Listing& listing, const PlaceNames& names,
                               TagRules rules)
    : rules_(std::move(rules)) {
  const auto rung_name = [&names](const TagUse& use) {
    std::string name = names.rung ? names.rung(use.line, use.rung) : "";
    return name.empty() ? RungText(use.rung) : name;
  };
  const auto line_name = [&names](int line) {
    return names.line ? names.line(line) : "line " + std::to_string(line + 1);
  };
  const RungTable rungs(listing);
  std::map<std::string, std::vector<TagUse>, std::less<>> uses;
  Tokens tokens;
  for (size_t i = 0; i < listing.size(); ++i) {
    const int line = static_cast<int>(i);
    TokenizeLine(listing, i, &tokens);
    const std::vector<TagOperand> operands = TagsOf(tokens);
    if (operands.empty()) continue;
    const Rung* rung = rungs.RungOfLine(line);
    const std::string instruction = listing.ToUtf8(tokens.mnemonic());
    for (const TagOperand& operand : operands) {
      uses[TagOf(listing, line, operand.tag)].push_back(
          {line, rung ? rung->number : -1, operand.access, instruction});
    }
  }

  UsedTags read, written;
  for (auto& [tag, list] : uses) {
    for (const TagUse& use : list) {
      if (use.access != Access::kWrite) read.Add(tag);
      if (use.access != Access::kRead) written.Add(tag);
    }
    tags_.push_back({tag, std::move(list)});
  }

  for (const TagUses& entry : tags_) {
    const std::string& tag = entry.tag;
    // OTE in more than one rung of a scan: the coil of each rung after the
    // first is one to look at.
    struct Driven {
      int scan = 0;
      const TagUse* first_ote = nullptr;
      int warned_rung = -1;
    };
    std::vector<Driven> scans;  // one a scan it is driven in, most often one
    for (const TagUse& use : entry.uses) {
      if (!Energizes(use)) continue;
      const int scan = rules_.scan ? rules_.scan(use.line) : 0;
      auto driven =
          std::find_if(scans.begin(), scans.end(),
                       [scan](const Driven& d) { return d.scan == scan; });
      if (driven == scans.end()) {
        scans.push_back({scan, &use});
        continue;
      }
      const TagUse* first_ote = driven->first_ote;
      int& warned_rung = driven->warned_rung;
      if ((use.rung != first_ote->rung && use.rung != warned_rung) ||
          use.rung < 0) {
        warned_rung = use.rung;
        // Rungs the diagram numbers are told with the first's line; rungs
        // named as an export names them need none.
        const std::string first_line =
            names.rung ? "" : " (" + line_name(first_ote->line) + ")";
        warnings_.push_back({use.line, Diagnostic::Severity::kWarning,
                             "coil " + tag + " is written by OTE in " +
                                 rung_name(use) + " and in " +
                                 rung_name(*first_ote) + first_line});
      }
    }
    if (rules_.passed && rules_.passed(tag)) continue;
    const auto first = [&entry](bool reads) -> const TagUse* {
      for (const TagUse& use : entry.uses) {
        if ((use.access != Access::kWrite) == reads ||
            use.access == Access::kReadWrite) {
          return &use;
        }
      }
      return nullptr;
    };
    const std::string target = rules_.alias ? rules_.alias(tag) : "";
    if (const TagUse* use = first(true);
        use != nullptr && !written.Related(tag) && !IsInputByName(tag) &&
        !IsInputByName(target)) {
      warnings_.push_back({use->line, Diagnostic::Severity::kWarning,
                           "tag " + tag + " is read but never written"});
    }
    if (const TagUse* use = first(false);
        use != nullptr && !read.Related(tag) && !IsOutputByName(tag) &&
        !IsOutputByName(target)) {
      warnings_.push_back({use->line, Diagnostic::Severity::kWarning,
                           "tag " + tag + " is written but never read"});
    }
  }
  std::stable_sort(
      warnings_.begin(), warnings_.end(),
      [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
}

std::string CrossReference::TagOf(const Listing& listing, int line,
                                  std::string_view written) const {
  std::string tag = TagName(listing.ToUtf8(written));
  return rules_.scope ? rules_.scope(line, tag) : tag;
}

const TagUses* CrossReference::Find(std::string_view tag) const {
  const auto at = std::lower_bound(
      tags_.begin(), tags_.end(), tag,
      [](const TagUses& entry, std::string_view t) { return entry.tag < t; });
  return at != tags_.end() && at->tag == tag ? &*at : nullptr;
}

std::string DescribeUse(const TagUse& use, const PlaceNames& names,
                        std::string_view member) {
  std::string text;
  if (names.rung) text = names.rung(use.line, use.rung);
  if (text.empty()) {
    text = RungText(use.rung) + ", line " + std::to_string(use.line + 1);
  }
  text += ": ";
  text += AccessName(use.access);
  if (!member.empty()) {
    text += ' ';
    text += member;
  }
  return text + " (" + use.instruction + ")";
}

std::string DescribeUsesOfLine(const CrossReference& xref,
                               const Listing& listing, int line,
                               const PlaceNames& names) {
  if (line < 0 || static_cast<size_t>(line) >= listing.size()) return {};
  Tokens tokens;
  TokenizeLine(listing, static_cast<size_t>(line), &tokens);
  std::string text;
  std::set<std::string, std::less<>> told;
  int tags_left = 0;
  // A use, and the member it is through (null for the tag itself).
  struct Told {
    const TagUse* use;
    const std::string* member;
  };
  std::vector<Told> uses;
  for (const TagOperand& operand : xref.TagsOf(tokens)) {
    const std::string tag = xref.TagOf(listing, line, operand.tag);
    if (!told.insert(tag).second) continue;
    uses.clear();
    if (const TagUses* entry = xref.Find(tag)) {
      for (const TagUse& use : entry->uses) uses.push_back({&use, nullptr});
    }
    // Members and elements sort right after the tag, among the names that
    // start with it: those that go on with '.', '[' or '/'.
    const std::vector<TagUses>& all = xref.tags();
    for (auto it =
             std::lower_bound(all.begin(), all.end(), tag,
                              [](const TagUses&entry, std::string_view t) {
                                return entry.tag < t;
                              });
         it != all.end() && it->tag.starts_with(tag); ++it) {
      const char next = it->tag.size() > tag.size() ? it->tag[tag.size()] : 0;
      if (next != '.' && next != '[' && next != '/') continue;
      for (const TagUse& use : it->uses) uses.push_back({&use, &it->tag});
    }
    if (uses.empty()) continue;
    if (told.size() > kMostTagsTold) {
      ++tags_left;
      continue;
    }
    std::stable_sort(
        uses.begin(), uses.end(),
        [](const Told& a, const Told& b) { return a.use->line < b.use->line; });
    if (!text.empty()) text += '\n';
    text += tag;
    const size_t shown = std::min(uses.size(), kMostUsesTold);
    for (size_t u = 0; u < shown; ++u) {
      text += "\n  " + DescribeUse(*uses[u].use, names,
                                   uses[u].member
                                       ? std::string_view(*uses[u].member)
                                       : std::string_view());
    }
    if (shown < uses.size()) {
      text += "\n  and " + std::to_string(uses.size() - shown) + " more";
    }
  }
  if (tags_left > 0) {
    text += "\nand " + std::to_string(tags_left) +
            (tags_left == 1 ? " more tag" : " more tags");
  }
  return text;
}

}  // namespace ladder
