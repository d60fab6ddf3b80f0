// The instruction table: for each mnemonic how the diagram draws it, and for
// each of its operands the name an engineer knows it by and how the
// instruction uses it. Everything that asks what a mnemonic is (the layout,
// the check, find, the cross-reference, the comparison, the export readers)
// asks here.
//
// Letter case: the listing draws a contact, a coil or one of its own marks
// only for the mnemonic spelled exactly (xic is a block named xic), while the
// controller reads an instruction's name without regard to ASCII case (mov is
// MOV). `DrawnAs` answers the first, `FindInstruction` the second.
#ifndef LADDER_INSTRUCTIONS_H_
#define LADDER_INSTRUCTIONS_H_

#include <cstddef>
#include <span>
#include <string_view>

#include "ladder/tokenizer.h"

namespace ladder {

// What a listing line is drawn as.
enum class Drawn {
  kNormallyOpen,    // XIC
  kNormallyClosed,  // XIO
  kCoil,            // OTE
  kLatchCoil,       // OTL
  kUnlatchCoil,     // OTU
  kBranchStart,     // BST
  kBranchNext,      // NXB
  kBranchEnd,       // BND
  kRungStart,       // SOR
  kRungEnd,         // EOR
  kProgramEnd,      // END
  kRemark,          // //COMM
  kTextBlock,       // //LINE
  kBlock,           // any other mnemonic: a function block
};

// A contact or a coil: drawn as a symbol with its tag above it.
constexpr bool IsSymbol(Drawn drawn) { return drawn <= Drawn::kUnlatchCoil; }
// A contact: reads its tag.
constexpr bool IsContact(Drawn drawn) {
  return drawn == Drawn::kNormallyOpen || drawn == Drawn::kNormallyClosed;
}
// A mark of the listing's own (branches, rungs, the end): no element.
constexpr bool IsMark(Drawn drawn) {
  return drawn >= Drawn::kBranchStart && drawn <= Drawn::kProgramEnd;
}

// How an instruction uses an operand.
enum class Role {
  kRead,       // a tag or an expression it reads
  kWrite,      // a tag it writes
  kReadWrite,  // a tag it reads and writes
  kKeyword,    // a word of the instruction's own (ALL, INC, Start, REVERSE)
  kRoutine,    // the name of a routine
  kLabel,      // the name of a label
  kNotTag,     // a name of something else (a task, a step, an object) or
               // text
};

// A role that names a tag.
constexpr bool IsTagRole(Role role) {
  return role == Role::kRead || role == Role::kWrite ||
         role == Role::kReadWrite;
}

struct Operand {
  std::string_view name;  // as the instruction's block labels it; empty
                          // where nobody names it
  Role role = Role::kRead;
};

struct Instruction {
  std::string_view mnemonic;  // ASCII capitals
  Drawn drawn = Drawn::kBlock;
  std::span<const Operand> operands;  // in order, from operand 1
  // Each operand past `operands` (a subroutine's parameters, a text
  // block's lines); without a name, operands past the table's are read by
  // a block and ignored by everything else.
  Operand more;
  // JSR: operand 2 counts the parameters after it that are inputs; those
  // after the inputs are returns.
  bool counted_inputs = false;
};

// The instruction `mnemonic` names as the controller reads it, in any
// letter case; null for one the table does not know (an add-on instruction
// an export defines, a block the listing merely names).
const Instruction* FindInstruction(std::string_view mnemonic);

// What the diagram draws for a line whose token 0 is `mnemonic`: only the
// exact spelling is a symbol or a mark; anything else is a function block.
Drawn DrawnAs(std::string_view mnemonic);

// Operand `j` (from 1) of a line whose tokens are `tokens`, as the
// controller reads the line: its name and role. For an instruction the table
// does not know, a nameless operand that is read.
Operand OperandOf(const Tokens& tokens, size_t j);
// The same for an instruction looked up already (null: one not known).
Operand OperandOf(const Instruction* instruction, const Tokens& tokens,
                  size_t j);

// Whether the instruction takes no operand at all (NOP, AFI, the marks).
bool TakesNoOperands(const Instruction& instruction);

// Every instruction the table holds, for tests and documentation.
std::span<const Instruction> AllInstructions();

}  // namespace ladder

#endif  // LADDER_INSTRUCTIONS_H_
