#include "ladder/xref.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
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

// How the tags are used, by name: for each of reading and writing, whether
// a tag of that name is used so, holds one that is (a container), or is an
// array one is indexed in by a non-number. An open-addressing table of the
// names it views, which must outlive it: a million names are one array.
class UsedTags {
 public:
  enum Bit : uint8_t {
    kName = 1,
    kContainer = 2,
    kArray = 4,
  };
  void Add(std::string_view tag, bool reads, bool writes) {
    if (reads) AddAs(tag, 0);
    if (writes) AddAs(tag, 3);
  }
  // Whether a tag used so (read, or written) is `tag`, holds it, or is held
  // by it, or may be the same element of an array.
  bool Related(std::string_view tag, bool reads) const {
    const int shift = reads ? 0 : 3;
    const auto has = [&](std::string_view name, uint8_t bits) {
      return (Get(name) >> shift & bits) != 0;
    };
    if (has(tag, kName | kContainer)) return true;
    for (std::string_view part : Containers(tag)) {
      if (has(part, kName | kArray)) return true;
    }
    for (std::string_view array : ArraysAtVariableIndex(tag)) {
      if (has(array, kName | kContainer)) return true;
    }
    return false;
  }

 private:
  struct Slot {
    std::string_view name;
    size_t hash = 0;
    uint8_t bits =
        0;  // kName... for reading, the same shifted by 3 for writing
  };

  void AddAs(std::string_view tag, int shift) {
    uint8_t& bits = Put(tag);
    if (bits >> shift & kName) return;
    bits |= kName << shift;
    for (std::string_view part : Containers(tag)) {
      Put(part) |= kContainer << shift;
    }
    for (std::string_view array : ArraysAtVariableIndex(tag)) {
      Put(array) |= kArray << shift;
    }
  }
  size_t SlotOf(std::string_view name, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].bits != 0 &&
           (slots_[at].hash != hash || slots_[at].name != name)) {
      at = (at + 1) & mask;
    }
    return at;
  }
  uint8_t Get(std::string_view name) const {
    if (slots_.empty()) return 0;
    return slots_[SlotOf(name, std::hash<std::string_view>{}(name))].bits;
  }
  uint8_t& Put(std::string_view name) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const size_t hash = std::hash<std::string_view>{}(name);
    Slot& slot = slots_[SlotOf(name, hash)];
    if (slot.bits == 0) {
      slot = {name, hash, kEmptyButPut};
      ++used_;
    }
    return slot.bits;
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    for (const Slot& slot : old) {
      if (slot.bits != 0) slots_[SlotOf(slot.name, slot.hash)] = slot;
    }
  }
  // A slot taken holds a bit; this one tells no use.
  static constexpr uint8_t kEmptyButPut = 0x80;

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

// Names kept once each, numbered in the order first met; the names stay
// where they are as more are added.
class NameTable {
 public:
  int Intern(std::string_view name) {
    const auto found = ids_.find(name);
    if (found != ids_.end()) return found->second;
    const int id = static_cast<int>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(names_.back(), id);
    return id;
  }
  const std::string& operator[](int id) const { return names_[id]; }
  size_t size() const { return names_.size(); }
  std::deque<std::string> TakeNames() {
    ids_ = {};
    return std::exchange(names_, {});
  }

 private:
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, int> ids_;
};

// A use as the cross-reference gathers it: its tag and mnemonic by number.
struct UseRecord {
  int tag;
  int line;
  int rung;
  int mnemonic;
  Access access;
};

// Eight bytes of `name` from `at` as one number that compares as they do,
// missing bytes as zeros, and where the name ends: its length from `at`
// when within them, else 9.
struct Chunk {
  uint64_t bytes;
  uint32_t ends;
  int id;
  auto operator<=>(const Chunk& other) const {
    return std::tie(bytes, ends) <=> std::tie(other.bytes, other.ends);
  }
};

Chunk ChunkOf(const std::string& name, size_t at, int id) {
  uint64_t bytes = 0;
  for (size_t i = 0; i < 8; ++i) {
    bytes <<= 8;
    if (at + i < name.size()) bytes |= static_cast<unsigned char>(name[at + i]);
  }
  const size_t left = name.size() > at ? name.size() - at : 0;
  return {bytes, left <= 8 ? static_cast<uint32_t>(left) : 9u, id};
}

// Sorts `chunks`, of names equal in their first `at` bytes, eight bytes at
// a time: the sort compares numbers in one array, and reads each name once
// a step rather than twice a comparison, which a table of a million names
// spread over the heap makes the cost.
void SortChunks(const NameTable& names, std::span<Chunk> chunks, size_t at) {
  std::sort(chunks.begin(), chunks.end());
  for (size_t begin = 0; begin < chunks.size();) {
    size_t end = begin + 1;
    while (end < chunks.size() && chunks[end].bytes == chunks[begin].bytes &&
           chunks[end].ends == chunks[begin].ends) {
      ++end;
    }
    if (end - begin > 1 && chunks[begin].ends == 9) {
      for (size_t i = begin; i < end; ++i) {
        chunks[i] = ChunkOf(names[chunks[i].id], at + 8, chunks[i].id);
      }
      SortChunks(names, chunks.subspan(begin, end - begin), at + 8);
    }
    begin = end;
  }
}

// The numbers of `names` in the byte order of the names.
std::vector<int> ByteOrder(const NameTable& names) {
  std::vector<Chunk> chunks;
  chunks.reserve(names.size());
  for (size_t id = 0; id < names.size(); ++id) {
    chunks.push_back(ChunkOf(names[id], 0, static_cast<int>(id)));
  }
  SortChunks(names, chunks, 0);
  std::vector<int> order;
  order.reserve(chunks.size());
  for (const Chunk& chunk : chunks) order.push_back(chunk.id);
  return order;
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

  // Each tag and each mnemonic is named once and numbered; a use is a small
  // record of numbers. A name as written is scoped once in each region (a
  // run of lines that scope names alike), not once a use.
  NameTable tags;
  NameTable mnemonics;
  std::vector<UseRecord> records;
  // In the region: the tag of each name as written.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> scoped;
  int scoped_region = -1;
  std::string scratch;
  Tokens tokens;
  for (size_t i = 0; i < listing.size(); ++i) {
    const int line = static_cast<int>(i);
    TokenizeLine(listing, i, &tokens);
    const std::vector<TagOperand> operands = TagsOf(tokens);
    if (operands.empty()) continue;
    const Rung* rung = rungs.RungOfLine(line);
    const int mnemonic =
        mnemonics.Intern(listing.ToUtf8(tokens.mnemonic(), &scratch));
    // Without a rule of regions, a scope may name a tag differently on
    // every line.
    const int region = !rules_.scope   ? 0
                       : rules_.region ? rules_.region(line)
                                       : line;
    if (region != scoped_region) {
      scoped.clear();
      scoped_region = region;
    }
    for (const TagOperand& operand : operands) {
      const std::string_view name = listing.ToUtf8(operand.tag, &scratch);
      auto found = scoped.find(name);
      if (found == scoped.end()) {
        found = scoped
                    .emplace(std::string(name),
                             tags.Intern(TagOf(listing, line, operand.tag)))
                    .first;
      }
      records.push_back({found->second, line, rung ? rung->number : -1,
                         mnemonic, operand.access});
    }
  }
  scoped = {};

  // The tags in byte order, and the uses of each in line order: a stable
  // counting sort of the records by their tag's rank.
  const std::vector<int> order = ByteOrder(tags);
  std::vector<size_t> start(tags.size() + 1, 0);
  std::vector<int> rank(tags.size());
  for (size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
  for (const UseRecord& use : records) ++start[rank[use.tag] + 1];
  for (size_t r = 0; r < order.size(); ++r) start[r + 1] += start[r];
  auto mnemonic_names =
      std::make_shared<std::deque<std::string>>(mnemonics.TakeNames());
  std::vector<bool> energizes;
  for (const std::string& mnemonic : *mnemonic_names) {
    const Instruction* known = FindInstruction(mnemonic);
    energizes.push_back(known != nullptr && known->drawn == Drawn::kCoil);
  }
  tags_.resize(order.size());
  std::deque<std::string> tag_names = tags.TakeNames();
  for (size_t r = 0; r < order.size(); ++r) {
    tags_[r].tag = std::move(tag_names[order[r]]);
    tags_[r].uses.reserve(start[r + 1] - start[r]);
  }
  for (const UseRecord& use : records) {
    TagUses& entry = tags_[rank[use.tag]];
    entry.uses.push_back(
        {use.line, use.rung, use.access, (*mnemonic_names)[use.mnemonic]});
  }
  // Whether each use, in the same order, drives a coil.
  std::vector<char> drives(records.size());
  {
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (const UseRecord& use : records) {
      drives[next[rank[use.tag]]++] = energizes[use.mnemonic];
    }
  }
  records = {};
  rank = {};
  tag_names = {};
  mnemonics_ = std::move(mnemonic_names);

  UsedTags used;
  for (const TagUses& entry : tags_) {
    bool reads = false, writes = false;
    for (const TagUse& use : entry.uses) {
      reads = reads || use.access != Access::kWrite;
      writes = writes || use.access != Access::kRead;
    }
    used.Add(entry.tag, reads, writes);
  }

  for (size_t t = 0; t < tags_.size(); ++t) {
    const TagUses& entry = tags_[t];
    const std::string& tag = entry.tag;
    // OTE in more than one rung of a scan: the coil of each rung after the
    // first is one to look at.
    struct Driven {
      int scan = 0;
      const TagUse* first_ote = nullptr;
      int warned_rung = -1;
    };
    std::vector<Driven> scans;  // one a scan it is driven in, most often one
    for (size_t u = 0; u < entry.uses.size(); ++u) {
      if (!drives[start[t] + u]) continue;
      const TagUse& use = entry.uses[u];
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
    const TagUse* first_read = first(true);
    const TagUse* first_write = first(false);
    const bool unwritten = first_read != nullptr &&
                           !used.Related(tag, /*reads=*/false) &&
                           !IsInputByName(tag);
    const bool unread = first_write != nullptr &&
                        !used.Related(tag, /*reads=*/true) &&
                        !IsOutputByName(tag);
    if (!unwritten && !unread) continue;
    const std::string target = rules_.alias ? rules_.alias(tag) : "";
    if (unwritten && !IsInputByName(target)) {
      warnings_.push_back({first_read->line, Diagnostic::Severity::kWarning,
                           "tag " + tag + " is read but never written"});
    }
    if (unread && !IsOutputByName(target)) {
      warnings_.push_back({first_write->line, Diagnostic::Severity::kWarning,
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
  text += " (";
  text += use.instruction;
  return text + ")";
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
