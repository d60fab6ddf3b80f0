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

// Whether a tag of `names` is `tag`, holds it, or is held by it.
// `containers` holds every container of every tag of `names`.
bool Related(std::string_view tag,
             const std::set<std::string, std::less<>>& names,
             const std::set<std::string, std::less<>>& containers) {
  if (names.contains(tag) || containers.contains(tag)) return true;
  for (std::string_view part : Containers(tag)) {
    if (names.contains(part)) return true;
  }
  return false;
}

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
    // The controller drives an OTE's coil however it is spelled.
    const Instruction* known = FindInstruction(tokens.mnemonic());
    const bool energizes = known != nullptr && known->drawn == Drawn::kCoil;
    for (const TagOperand& operand : operands) {
      uses[TagOf(listing, line, operand.tag)].push_back(
          {line, rung ? rung->number : -1, operand.access, instruction,
           energizes});
    }
  }

  std::set<std::string, std::less<>> read, written, read_parts, written_parts;
  for (auto& [tag, list] : uses) {
    for (const TagUse& use : list) {
      auto& names = use.access == Access::kWrite ? written : read;
      auto& parts = use.access == Access::kWrite ? written_parts : read_parts;
      names.insert(tag);
      for (std::string_view part : Containers(tag)) parts.emplace(part);
      if (use.access == Access::kReadWrite) {
        written.insert(tag);
        for (std::string_view part : Containers(tag)) {
          written_parts.emplace(part);
        }
      }
    }
    tags_.push_back({tag, std::move(list)});
  }

  for (const TagUses& entry : tags_) {
    const std::string& tag = entry.tag;
    // OTE in more than one rung: the coil of each rung after the first is
    // one to look at.
    const TagUse* first_ote = nullptr;
    int warned_rung = -1;
    for (const TagUse& use : entry.uses) {
      if (!use.energizes) continue;
      if (first_ote == nullptr) {
        first_ote = &use;
      } else if ((use.rung != first_ote->rung && use.rung != warned_rung) ||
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
        use != nullptr && !Related(tag, written, written_parts) &&
        !IsInputByName(tag) && !IsInputByName(target)) {
      warnings_.push_back({use->line, Diagnostic::Severity::kWarning,
                           "tag " + tag + " is read but never written"});
    }
    if (const TagUse* use = first(false);
        use != nullptr && !Related(tag, read, read_parts) &&
        !IsOutputByName(tag) && !IsOutputByName(target)) {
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

std::string DescribeUse(const TagUse& use) {
  return RungText(use.rung) + ", line " + std::to_string(use.line + 1) + ": " +
         std::string(AccessName(use.access)) + " (" + use.instruction + ")";
}

std::string DescribeUsesOfLine(const CrossReference& xref,
                               const Listing& listing, int line) {
  if (line < 0 || static_cast<size_t>(line) >= listing.size()) return {};
  Tokens tokens;
  TokenizeLine(listing, static_cast<size_t>(line), &tokens);
  std::string text;
  std::set<std::string, std::less<>> told;
  int tags_left = 0;
  for (const TagOperand& operand : xref.TagsOf(tokens)) {
    const std::string tag = xref.TagOf(listing, line, operand.tag);
    if (!told.insert(tag).second) continue;
    const TagUses* entry = xref.Find(tag);
    if (entry == nullptr) continue;
    if (told.size() > kMostTagsTold) {
      ++tags_left;
      continue;
    }
    if (!text.empty()) text += '\n';
    text += tag;
    const size_t shown = std::min(entry->uses.size(), kMostUsesTold);
    for (size_t u = 0; u < shown; ++u) {
      text += "\n  " + DescribeUse(entry->uses[u]);
    }
    if (shown < entry->uses.size()) {
      text += "\n  and " + std::to_string(entry->uses.size() - shown) + " more";
    }
  }
  if (tags_left > 0) {
    text += "\nand " + std::to_string(tags_left) +
            (tags_left == 1 ? " more tag" : " more tags");
  }
  return text;
}

}  // namespace ladder
