// Rungs named as the export numbers them: the place a listing line comes
// from, and the rung a Go to target names.
#ifndef EXPORTS_PLACES_H_
#define EXPORTS_PLACES_H_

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

// The SOR line of the rung `target` names: "N", the number the diagram
// shows; "ROUTINE N" or "PROGRAM/ROUTINE N", rung N of that routine as the
// export numbers it (names compared regardless of ASCII case). Nothing when
// no rung answers.
std::optional<int> FindGoToTarget(const Program& program,
                                  const ladder::RungTable& rungs,
                                  std::string_view target);

}  // namespace exports

#endif  // EXPORTS_PLACES_H_
