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
                                  std::string_view target,
                                  const RoutineOrigin* on_screen) {
  target = Trim(target);
  if (const std::optional<int> number = Number(target)) {
    if (!program.routines.empty()) {
      // The diagram numbers an export's rungs as the export does, from 0 in
      // each routine.
      const RoutineOrigin& routine =
          on_screen != nullptr ? *on_screen : program.routines.front();
      for (const RungOrigin& rung : routine.rungs) {
        if (rung.number == *number) return rung.sor_line;
      }
      return std::nullopt;
    }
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

const RoutineOrigin* RoutineOnScreen(const Program& program, int row,
                                     int selected_line, bool selected_shown,
                                     const std::function<int(int)>& top_of) {
  if (program.routines.empty()) return nullptr;
  if (selected_shown && selected_line >= 0) {
    if (const RoutineOrigin* routine = program.RoutineOfLine(selected_line)) {
      return routine;
    }
  }
  // The last routine whose remark starts at or above the row: remarks are
  // drawn in listing order, each below the one before.
  const auto& routines = program.routines;
  size_t low = 1, high = routines.size(), found = 0;
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (top_of(routines[mid].remark_line) <= row) {
      found = mid;
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return &routines[found];
}

}  // namespace exports
