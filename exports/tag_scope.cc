#include "exports/tag_scope.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace exports {

std::string ScopedTag(const Program& program, int line, std::string_view tag) {
  const size_t end = tag.find_first_of(".[");
  const std::string_view base = tag.substr(0, end);
  const RoutineOrigin* routine = program.RoutineOfLine(line);
  if (routine == nullptr || routine->scope.empty() || base.empty() ||
      base.find(':') != std::string_view::npos) {
    return std::string(tag);
  }
  const auto own = program.own_tags.find(routine->scope);
  if (own == program.own_tags.end()) return std::string(tag);
  if (!own->second.contains(ladder::AsciiUpper(base))) {
    return std::string(tag);
  }
  std::string scoped = routine->scope;
  scoped += '.';
  scoped.append(tag);
  return scoped;
}

namespace {

char AsciiUpperOf(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A name's hash and equality regardless of ASCII case, as AsciiUpper makes
// names alike.
struct AsciiCaseHash {
  size_t operator()(std::string_view name) const {
    size_t hash = 14695981039346656037u;  // FNV-1a
    for (const char c : name) {
      hash =
          (hash ^ static_cast<unsigned char>(AsciiUpperOf(c))) * 1099511628211u;
    }
    return hash;
  }
};
struct AsciiCaseEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return AsciiUpperOf(x) == AsciiUpperOf(y);
           });
  }
};

}  // namespace

ladder::TagScope TagScopeOf(const Program& program) {
  if (program.format == Format::kListing) return {};
  // Each tag's first spelling, found by any other: one copy of each name.
  auto spellings = std::make_shared<
      std::unordered_set<std::string, AsciiCaseHash, AsciiCaseEqual>>();
  return [&program, spellings](int line, std::string_view tag) {
    return *spellings->insert(ScopedTag(program, line, tag)).first;
  };
}

ladder::TagTest ParameterTestOf(const Program& program) {
  if (program.parameters.empty()) return {};
  return [&program](std::string_view scoped) {
    const size_t dot = scoped.find('.');
    if (dot == std::string_view::npos) return false;
    const size_t end = scoped.find_first_of(".[", dot + 1);
    std::string name(scoped.substr(0, dot + 1));
    name += ladder::AsciiUpper(scoped.substr(dot + 1, end - dot - 1));
    return program.parameters.contains(name);
  };
}

ladder::TagAlias AliasTargetOf(const Program& program) {
  if (program.aliases.empty()) return {};
  return [&program](std::string_view scoped) -> std::string {
    // The alias is the tag up to a member or an index, or the whole.
    for (size_t end = 0; end <= scoped.size(); ++end) {
      if (end < scoped.size() && scoped[end] != '.' && scoped[end] != '[') {
        continue;
      }
      const auto found =
          program.aliases.find(ladder::AsciiUpper(scoped.substr(0, end)));
      if (found != program.aliases.end()) {
        return found->second + std::string(scoped.substr(end));
      }
    }
    return {};
  };
}

namespace {

// An add-on instruction's EnableInFalse routine runs, in place of its Logic
// routine, when the rung that calls it is false.
bool RunsWhenFalse(const RoutineOrigin& routine) {
  return routine.scope.starts_with(kInstructionScope) &&
         ladder::AsciiUpper(routine.routine) == "ENABLEINFALSE";
}

}  // namespace

ladder::ScanOf ScanOfLines(const Program& program) {
  if (std::none_of(program.routines.begin(), program.routines.end(),
                   RunsWhenFalse)) {
    return {};
  }
  return [&program](int line) {
    const RoutineOrigin* routine = program.RoutineOfLine(line);
    return routine != nullptr && RunsWhenFalse(*routine) ? 1 : 0;
  };
}

ladder::TagRules TagRulesOf(const Program& program) {
  ladder::TagRules rules;
  rules.scope = TagScopeOf(program);
  rules.passed = ParameterTestOf(program);
  rules.alias = AliasTargetOf(program);
  rules.scan = ScanOfLines(program);
  if (rules.scope) {
    // ScopedTag asks only the routine a line lies in.
    rules.region = [&program](int line) {
      const RoutineOrigin* routine = program.RoutineOfLine(line);
      return routine == nullptr
                 ? -1
                 : static_cast<int>(routine - program.routines.data());
    };
  }
  if (!program.instruction_operands.empty()) {
    rules.blocks =
        [&program](
            std::string_view block) -> const std::vector<ladder::Access>* {
      const auto found =
          program.instruction_operands.find(ladder::AsciiUpper(block));
      return found == program.instruction_operands.end() ? nullptr
                                                         : &found->second;
    };
  }
  return rules;
}

}  // namespace exports
