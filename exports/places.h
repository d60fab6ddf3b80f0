// Rungs named as the export numbers them: the place a listing line comes
// from, and the rung a Go to target names.
#ifndef EXPORTS_PLACES_H_
#define EXPORTS_PLACES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "exports/program.h"
#include "ladder/rungs.h"

namespace exports {

// "program/routine rung N" for a line in a rung (or its comment) of an exported
// routine, "program/routine" for another line of the routine; empty for a plain
// listing or a line before the first routine.
std::string PlaceOfLine(const Program& program, int line);

// The SOR line of the rung `target` names: "ROUTINE N" or
// "PROGRAM/ROUTINE N", rung N of that routine as the export numbers it
// (names compared regardless of ASCII case); "N" alone, rung N of
// `on_screen` in an export (of the first routine when null), and the rung
// the diagram numbers N in a plain listing. Nothing when no rung answers.
std::optional<int> FindGoToTarget(const Program& program,
                                  const ladder::RungTable& rungs,
                                  std::string_view target,
                                  const RoutineOrigin* on_screen = nullptr);

// The routine a reader looks at: the one the selected line lies in when
// that is shown (`selected_shown`), else the one drawn at diagram row `row`
// (the window takes a row a third of the way down its picture). `top_of`
// gives the top of a listing line's box. Null for a plain listing.
const RoutineOrigin* RoutineOnScreen(const Program& program, int row,
                                     int selected_line, bool selected_shown,
                                     const std::function<int(int)>& top_of);

}  // namespace exports

#endif  // EXPORTS_PLACES_H_
