#include "exports/tag_uses.h"

#include <algorithm>
#include <set>

#include "ladder/operands.h"
#include "ladder/tokenizer.h"

namespace exports {
namespace {

bool SameInAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ladder::AsciiUpper(a) == ladder::AsciiUpper(b);
}

}  // namespace

std::vector<std::string> TagsOfLine(const ladder::CrossReference& xref,
                                    const ladder::Listing& listing, int line) {
  std::vector<std::string> tags;
  if (line < 0 || static_cast<size_t>(line) >= listing.size()) return tags;
  ladder::Tokens tokens;
  ladder::TokenizeLine(listing, static_cast<size_t>(line), &tokens);
  std::set<std::string, std::less<>> told;
  for (const ladder::TagOperand& operand : xref.TagsOf(tokens)) {
    std::string tag = xref.TagOf(listing, line, operand.tag);
    if (told.insert(tag).second) tags.push_back(std::move(tag));
  }
  return tags;
}

const ladder::TagUses* FindTypedTag(const ladder::CrossReference& xref,
                                    std::string_view typed) {
  if (typed.empty()) return nullptr;
  if (const ladder::TagUses* exact = xref.Find(typed)) return exact;
  const ladder::TagUses* found = nullptr;
  int answers = 0;
  for (const ladder::TagUses& entry : xref.tags()) {
    if (SameInAsciiCase(entry.tag, typed)) return &entry;
  }
  // A scoped tag, "Program:Main.Motor", by its own name.
  for (const ladder::TagUses& entry : xref.tags()) {
    const std::string_view tag = entry.tag;
    if (!tag.starts_with(kProgramScope) &&
        !tag.starts_with(kInstructionScope)) {
      continue;
    }
    const size_t dot = tag.find('.');
    if (dot == std::string_view::npos) continue;
    if (SameInAsciiCase(tag.substr(dot + 1), typed)) {
      found = &entry;
      ++answers;
    }
  }
  return answers == 1 ? found : nullptr;
}

std::vector<UseRow> UseRows(const ladder::TagUses& uses, const Program& program,
                            const std::vector<OutlineRoutine>& outline) {
  std::vector<UseRow> rows;
  rows.reserve(uses.uses.size());
  const bool exported = !program.routines.empty();
  for (const ladder::TagUse& use : uses.uses) {
    UseRow& row = rows.emplace_back();
    row.line = use.line;
    row.instruction = use.instruction;
    row.access = std::string(ladder::AccessName(use.access));
    if (exported) {
      // As the export names and numbers them.
      if (const RoutineOrigin* routine = program.RoutineOfLine(use.line)) {
        row.routine = routine->Name();
      }
      if (const RungOrigin* rung = program.RungOfLine(use.line)) {
        row.rung = std::to_string(rung->number);
      }
      continue;
    }
    const int routine = RoutineAtLine(outline, use.line);
    if (routine >= 0)
      row.routine = outline[static_cast<size_t>(routine)].routine;
    if (use.rung >= 0) row.rung = std::to_string(use.rung);
  }
  return rows;
}

}  // namespace exports
