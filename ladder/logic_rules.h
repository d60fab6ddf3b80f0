// The rules about a program's logic as the controller runs it: latches
// nothing unlatches, one timer, counter or one-shot driven twice, a coil
// both driven and latched, calls and jumps to what is not there and what
// nothing calls or jumps to, rungs a bypass makes always false or true,
// tags without a description and constants passed where an add-on
// instruction writes.
#ifndef LADDER_LOGIC_RULES_H_
#define LADDER_LOGIC_RULES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/check.h"
#include "ladder/listing.h"
#include "ladder/operands.h"

namespace ladder {

// What an export tells of its program beyond the listing. Left empty (a
// plain listing), the listing is one routine of one program whose tags are
// as written, and the rules that need more are not applied.
struct LogicFacts {
  struct Routine {
    int remark_line = 0;  // its //COMM line; it runs to the next routine's
    std::string program;  // its program's or add-on instruction's name
    std::string name;
    // An add-on instruction's routine: its Logic routine is scanned as the
    // instruction's own, the others (Prescan, EnableInFalse, ...) apart.
    bool instruction = false;
    // The controller runs it without a call: its program's main or fault
    // routine.
    bool entry = false;
    // What the export holds of a routine the listing shows only as a
    // remark (structured text, a chart...): its names may call routines.
    std::string_view source;
  };
  std::vector<Routine> routines;  // in listing order
  // The programs of which the export holds every routine (a whole project,
  // or one program exported whole): only of those is a routine known to be
  // missing or never called. Names as the routines give them.
  std::vector<std::string> whole_programs;
  // The tag each name stands for.
  TagScope scope;
  // Tags callers write and read (add-on instruction parameters).
  TagTest passed;
  // The value of a BOOL the export declares constant, by the name `scope`
  // gives; nothing for any other tag.
  std::function<std::optional<bool>(std::string_view tag)> constant;
  // Whether the export describes a tag (or the member or bit named, or the
  // tag it is part of); empty where it tells no descriptions.
  TagTest described;
  // How each operand of the blocks the export defines is used.
  BlockOperands blocks;
};

// Every finding of these rules, in line order.
std::vector<Diagnostic> CheckLogic(const Listing& listing,
                                   const LogicFacts& facts = {});

}  // namespace ladder

#endif  // LADDER_LOGIC_RULES_H_
