// The tags a listing line names and how its instruction uses each.
#ifndef LADDER_OPERANDS_H_
#define LADDER_OPERANDS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/tokenizer.h"

namespace ladder {

enum class Access { kRead, kWrite, kReadWrite };

struct TagOperand {
  std::string_view tag;  // views the tokens or the line
  Access access = Access::kRead;
};

// How each operand of a block the table below does not know is used, from
// the first (an add-on instruction an export defines: its instance, then
// its parameters); null for a block it does not know either, whose operands
// are read.
using BlockOperands =
    std::function<const std::vector<Access>*(std::string_view block)>;

// The tags a line names, each with how its instruction uses it, as the
// instruction table tells (ladder/instructions.h); every operand of a block
// the table does not know is read, unless `blocks` tells of it. Numbers,
// "?", quoted strings, keywords and the names of routines, labels and other
// things are not tags; an expression (CPT, CMP) reads each name in it, and
// an index reads the names in it.
std::vector<TagOperand> TagsOfLine(const Tokens& tokens,
                                   const BlockOperands& blocks = {});

// `name` in ASCII capitals: the controller reads instruction and tag names
// without regard to ASCII case.
std::string AsciiUpper(std::string_view name);

// The tag a name written at a listing line stands for, as a text that tells
// tags of different scopes apart: in a controller project a program's own
// tag hides the controller's of the same name, and an add-on instruction's
// logic names only its own parameters and local tags. An empty function
// leaves every name as written.
using TagScope = std::function<std::string(int line, std::string_view tag)>;
// A question asked of a tag, as a TagScope names it.
using TagTest = std::function<bool(std::string_view tag)>;
// The tag an alias, as a TagScope names it, stands for; empty for none.
using TagAlias = std::function<std::string(std::string_view tag)>;

// The scan a listing line runs in, where a program has scans that never
// meet (an add-on instruction's EnableInFalse routine runs instead of its
// Logic routine, never with it). An empty function: all run in one.
using ScanOf = std::function<int(int line)>;

// "read", "write" or "read/write".
std::string_view AccessName(Access access);

}  // namespace ladder

#endif  // LADDER_OPERANDS_H_
