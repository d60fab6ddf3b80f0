// The routines of a program as a project tree lists them, and the routine a
// call names: for an export its programs' and add-on instructions' routines;
// for a plain listing the routines its remarks name, as the comparison cuts
// it (a //COMM line outside a rung starts one).
#ifndef EXPORTS_OUTLINE_H_
#define EXPORTS_OUTLINE_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"

namespace exports {

enum class OwnerKind { kProgram, kInstruction, kListing };

struct OutlineRoutine {
  OwnerKind owner_kind = OwnerKind::kListing;
  std::string owner;    // the program or add-on instruction; "" in a listing
  std::string routine;  // its name; in a listing, its remark's text
  // "ladder", or what the export holds that is not drawn ("structured
  // text", "function block diagram", "source-protected").
  std::string language;
  // "12 rungs", "40 lines", "3 sheets".
  std::string size;
  int remark_line = -1;  // -1 for a listing's rungs before its first remark
  int first_line = 0;    // where it is gone to: its first rung, or its remark
  int last_line = 0;     // the line before the next routine's remark
};

// In listing order.
std::vector<OutlineRoutine> OutlineOf(const Program& program,
                                      const ladder::Listing& listing);

// The index of the routine `line` lies in, or -1.
int RoutineAtLine(const std::vector<OutlineRoutine>& outline, int line);

// The index of the routine shown at diagram row `row`: the last whose first
// line (its remark) has its top at or above the row, among those whose first
// line is one of the `lines` laid out; `top_of` gives a line's top. -1 above
// the first.
int RoutineAtRow(const std::vector<OutlineRoutine>& outline, int lines,
                 const std::function<int(int line)>& top_of, int row);

// The routine a call on `line` goes to: a JSR's routine, looked for in the
// caller's own program first (names compared regardless of ASCII case), or
// an add-on instruction's logic. `called` gets the name called, empty when
// the line calls nothing. -1 when the program holds no such routine.
int CalledRoutine(const std::vector<OutlineRoutine>& outline,
                  const ladder::Listing& listing, int line,
                  std::string* called);

}  // namespace exports

#endif  // EXPORTS_OUTLINE_H_
