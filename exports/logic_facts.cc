#include "exports/logic_facts.h"

#include <optional>
#include <string>
#include <string_view>

#include "exports/tag_scope.h"

namespace exports {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return ladder::AsciiUpper(a) == ladder::AsciiUpper(b);
}

}  // namespace

ladder::LogicFacts LogicFactsOf(const Program& program) {
  ladder::LogicFacts facts;
  if (program.format == Format::kListing) return facts;
  const ladder::TagRules rules = TagRulesOf(program);
  facts.scope = rules.scope;
  facts.passed = rules.passed;
  facts.blocks = rules.blocks;
  facts.whole_programs = program.whole_programs;
  if (!program.constant_bits.empty()) {
    facts.constant = [&program](std::string_view tag) -> std::optional<bool> {
      const auto found = program.constant_bits.find(ladder::AsciiUpper(tag));
      if (found == program.constant_bits.end()) return std::nullopt;
      return found->second;
    };
  }
  // A tag is described when it, or a structure or array it is part of, or
  // the member or bit it names, has a description.
  facts.described = [&program](std::string_view tag) {
    const std::string key = ladder::AsciiUpper(tag);
    if (program.described_tags.count(key)) return true;
    // Prefixes ending before a member or an index, skipping the scope's
    // "PROGRAM:NAME." (whose dot ends no tag).
    size_t from = 0;
    if (key.starts_with("PROGRAM:") || key.starts_with("ADDONINSTRUCTION:")) {
      from = key.find('.');
      if (from == std::string::npos) return false;
      ++from;
    }
    for (size_t i = from; i < key.size(); ++i) {
      if ((key[i] == '.' || key[i] == '[') &&
          program.described_tags.count(std::string_view(key).substr(0, i))) {
        return true;
      }
    }
    return false;
  };
  for (const RoutineOrigin& origin : program.routines) {
    ladder::LogicFacts::Routine routine;
    routine.remark_line = origin.remark_line;
    routine.program = origin.program;
    routine.name = origin.routine;
    routine.instruction = origin.scope.starts_with(kInstructionScope);
    if (const auto entries = program.entry_routines.find(origin.program);
        entries != program.entry_routines.end() && !routine.instruction) {
      routine.entry = SameName(origin.routine, entries->second.main) ||
                      SameName(origin.routine, entries->second.fault);
    }
    routine.source = origin.source;
    facts.routines.push_back(std::move(routine));
  }
  return facts;
}

}  // namespace exports
