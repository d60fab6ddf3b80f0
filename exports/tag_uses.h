// The uses of one tag as the cross-reference panel lists them: routine, rung
// (as an export numbers it, or as the diagram does), line, instruction and
// access, by the same rules and numbering as `rungwise xref`.
#ifndef EXPORTS_TAG_USES_H_
#define EXPORTS_TAG_USES_H_

#include <string>
#include <string_view>
#include <vector>

#include "exports/outline.h"
#include "exports/program.h"
#include "ladder/listing.h"
#include "ladder/xref.h"

namespace exports {

struct UseRow {
  int line = 0;         // listing line, from 0
  std::string routine;  // "Program/Routine", a listing's remark, or ""
  std::string rung;     // "12", or "" outside a rung
  std::string instruction;
  std::string access;  // "read", "write", "read/write"
};

// The tags `line` names, each as the cross-reference lists it, in the order
// written, once each.
std::vector<std::string> TagsOfLine(const ladder::CrossReference& xref,
                                    const ladder::Listing& listing, int line);

// The tag a name typed stands for: as written, else in any ASCII case (an
// export's tags are one in any case), else the one tag of a program or an
// add-on instruction of that name ("Motor" for "Program:Main.Motor"); null
// when none, or several, answer.
const ladder::TagUses* FindTypedTag(const ladder::CrossReference& xref,
                                    std::string_view typed);

// The rows of `uses`, in line order.
std::vector<UseRow> UseRows(const ladder::TagUses& uses, const Program& program,
                            const std::vector<OutlineRoutine>& outline);

}  // namespace exports

#endif  // EXPORTS_TAG_USES_H_
