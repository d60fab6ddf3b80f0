#include "exports/places.h"

#include <algorithm>
#include <charconv>

namespace exports {
namespace {

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

bool SameName(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

std::string PlaceOfLine(const Program& program, int line) {
  const RoutineOrigin* routine = program.RoutineOfLine(line);
  if (routine == nullptr) return {};
  if (const RungOrigin* rung = program.RungOfLine(line)) {
    return routine->Name() + " rung " + std::to_string(rung->number);
  }
  return routine->Name();
}

std::optional<int> FindGoToTarget(const Program& program,
                                  const ladder::RungTable& rungs,
                                  std::string_view target) {
  target = Trim(target);
  if (const std::optional<int> number = Number(target)) {
    const ladder::Rung* rung = rungs.RungNumbered(*number);
    if (rung == nullptr) return std::nullopt;
    return rung->sor_line;
  }
  const size_t space = target.find_last_of(" \t");
  if (space == std::string_view::npos) return std::nullopt;
  const std::string_view name = Trim(target.substr(0, space));
  const std::optional<int> number = Number(target.substr(space + 1));
  if (!number) return std::nullopt;
  for (const RoutineOrigin& routine : program.routines) {
    if (!SameName(name, routine.routine) && !SameName(name, routine.Name())) {
      continue;
    }
    for (const RungOrigin& rung : routine.rungs) {
      if (rung.number == *number) return rung.sor_line;
    }
  }
  return std::nullopt;
}

}  // namespace exports
