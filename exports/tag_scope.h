// Which tag a name in an export's logic stands for: a program's own tag, an
// add-on instruction's parameter or local tag, or else the controller's.
#ifndef EXPORTS_TAG_SCOPE_H_
#define EXPORTS_TAG_SCOPE_H_

#include <string>
#include <string_view>

#include "exports/program.h"
#include "ladder/operands.h"
#include "ladder/xref.h"

namespace exports {

// `tag`, named at listing line `line`, as the controller names it from
// outside its scope: "Program:Main.Run" when the line's program declares
// Run of its own (compared regardless of ASCII case, on the name before any
// member or index), "AddOnInstruction:Valve.Out" likewise; else `tag` as
// it stands. A tag already qualified (`Program:Other.Run`) or of a module
// (`Local:1:I.Data`) stands as written.
std::string ScopedTag(const Program& program, int line, std::string_view tag);

// ScopedTag over an export, `program`, which must outlive it, with names
// compared regardless of ASCII case, as the controller compares them: each
// tag is named as it is first written, in the order the function is asked
// (PUMP_RUN after Pump_Run is Pump_Run). An empty function for a plain
// listing, whose names are compared byte for byte.
ladder::TagScope TagScopeOf(const Program& program);

// Whether a tag ScopedTag gave is an add-on instruction's parameter, over
// `program`, which must outlive it; an empty function when it has none.
ladder::TagTest ParameterTestOf(const Program& program);

// The tag an alias ScopedTag gave stands for, with the members or indices
// after the alias ("Local:1:I.Data.3" for Start_PB); empty for a tag that is
// no alias. Over `program`, which must outlive it; an empty function when
// it declares no alias.
ladder::TagAlias AliasTargetOf(const Program& program);

// The scan each listing line of `program` runs in (which must outlive it):
// an add-on instruction's EnableInFalse routine's lines run in a scan of
// their own, all others in one; an empty function when it has no such
// routine.
ladder::ScanOf ScanOfLines(const Program& program);

// The rules the cross-reference of `program` takes, over `program`, which
// must outlive them: TagScopeOf, ParameterTestOf, AliasTargetOf, the
// uses of the operands of its add-on instructions' calls, ScanOfLines, and
// the routines as the regions that scope names alike.
ladder::TagRules TagRulesOf(const Program& program);

}  // namespace exports

#endif  // EXPORTS_TAG_SCOPE_H_
