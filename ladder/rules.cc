#include "ladder/rules.h"

#include <algorithm>
#include <array>

namespace ladder {
namespace {

using L = Level;

constexpr std::array<Rule, 26> kRules = {{
    {rule::kMissingOperand, "missing-operand", L::kError, true,
     "A contact, coil or remark without its operand.",
     "The drawing stops at the line. Give the instruction its tag (XIC "
     "Start) or the remark its text."},
    {rule::kBranchNotOpen, "branch-not-open", L::kError, true,
     "An NXB or BND with no open BST.",
     "The drawing stops at the line. Open the branch with BST before its "
     "rows, or remove the stray marker."},
    {rule::kRungNotClosed, "rung-not-closed", L::kWarning, true,
     "A rung that no EOR ends before the next SOR, END or the end of the "
     "file.",
     "The rung runs on into what follows. End every rung with EOR."},
    {rule::kBranchNotClosed, "branch-not-closed", L::kWarning, true,
     "A BST that no BND closes before the rung ends.",
     "The branch stays open into the next rung. Close it with BND inside "
     "its rung."},
    {rule::kCoilDrivenTwice, "coil-driven-twice", L::kWarning, true,
     "A bit written by OTE in two places.",
     "The last OTE scanned wins and the earlier rung has no effect: drive "
     "the bit from one rung, its conditions in parallel branches."},
    {rule::kRungEndWithoutStart, "rung-end-without-start", L::kWarning, true,
     "An EOR that no SOR opened.",
     "Remove the EOR or add the SOR its rung lacks."},
    {rule::kOutsideRung, "outside-rung", L::kWarning, true,
     "An instruction between rungs.",
     "It is drawn, but no rung holds it. Put it between a SOR and an EOR."},
    {rule::kAfterEnd, "after-end", L::kWarning, true, "Lines after END.",
     "The program ends at END; what follows is not drawn as part of it. "
     "Move the lines above END or delete them."},
    {rule::kMnemonicCase, "mnemonic-case", L::kWarning, true,
     "A contact, coil or marker written in another letter case (xic).",
     "The listing reads mnemonics in capitals only, so it is drawn as a "
     "function block. Write it in capitals."},
    {rule::kOperandsNotDrawn, "operands-not-drawn", L::kWarning, true,
     "Operands the drawing does not show (XIC Arr[ 0 ], //COMM two words).",
     "Write the tag without spaces, or put the remark's text in double "
     "quotes."},
    {rule::kUtf16, "file-utf16", L::kWarning, true,
     "A file that looks like UTF-16.",
     "The listing ends at the first NUL. Save the file as UTF-8."},
    {rule::kByteOrderMark, "file-byte-order-mark", L::kWarning, true,
     "A file that starts with a UTF-8 byte-order mark.",
     "The mark is drawn as part of line 1. Save the file without one."},
    {rule::kExportRefused, "export-refused", L::kError, true,
     "An export that cannot be read where it is broken.",
     "Nothing of the file is checked: mend the place the message names "
     "(an unclosed bracket, broken XML, a file cut short)."},
    {rule::kRungUnreadable, "rung-unreadable", L::kError, true,
     "A rung of an export whose text cannot be read.",
     "The rung is drawn as its error and the rest of the program is checked: "
     "mend the rung's text at the column named."},
    {rule::kLatchNeverUnlatched, "latch-never-unlatched", L::kWarning, true,
     "A bit latched by OTL that nothing unlatches or resets.",
     "Once set it stays set until the controller is reset. Add the OTU "
     "(or RES) that clears it, or use OTE."},
    {rule::kUnlatchNeverLatched, "unlatch-never-latched", L::kWarning, true,
     "A bit unlatched by OTU that nothing latches or otherwise writes.",
     "The OTU has nothing to undo. Add the OTL that sets the bit, or remove "
     "the OTU."},
    {rule::kStorageDrivenTwice, "storage-driven-twice", L::kWarning, true,
     "One timer, counter or one-shot storage bit driven by two instructions.",
     "Each instruction keeps its state in the structure or bit: two of them "
     "on one tag corrupt each other's timing, counts or edges. Give each "
     "its own tag."},
    {rule::kCoilAlsoLatched, "coil-also-latched", L::kWarning, true,
     "A bit written by OTE that is also latched or unlatched.",
     "The OTE writes the bit on every scan and undoes the latch. Use OTE "
     "alone, or OTL and OTU alone."},
    {rule::kMissingRoutine, "missing-routine", L::kError, true,
     "A JSR to a routine its program does not hold.",
     "The project does not verify. Name a routine of the program, or add "
     "the routine."},
    {rule::kRoutineNeverCalled, "routine-never-called", L::kWarning, true,
     "A routine that nothing calls and that is not the program's main, "
     "fault or an add-on instruction's routine.",
     "Its logic never runs. Call it with JSR from a routine that runs, or "
     "delete it."},
    {rule::kMissingLabel, "missing-label", L::kError, true,
     "A JMP to a label its routine does not hold.",
     "The routine does not verify. Add the LBL in the same routine, or jump "
     "to one it has."},
    {rule::kLabelNeverJumpedTo, "label-never-jumped-to", L::kWarning, true,
     "A LBL that no JMP of its routine names.",
     "The label does nothing. Remove it, or add the JMP meant for it."},
    {rule::kRungAlwaysFalse, "rung-always-false", L::kWarning, true,
     "A rung whose conditions can never be true: an AFI, or an XIC of a "
     "constant 0 or an XIO of a constant 1, in series.",
     "Its outputs are never energised: usually a bypass left from "
     "commissioning. Remove the AFI or the constant contact."},
    {rule::kRungAlwaysTrue, "rung-always-true", L::kWarning, true,
     "A rung whose conditions are bypassed: a branch that holds only an XIC "
     "of a constant 1 or an XIO of a constant 0 (or nothing else but "
     "such contacts) around the rung's conditions.",
     "The conditions beside the bypass never matter. Remove the bypass "
     "branch."},
    {rule::kTagWithoutDescription, "tag-without-description", L::kNote, false,
     "A tag used in logic that the export gives no description.",
     "Describe the tag in the project, so that the drawing and the "
     "cross-reference can tell what it is."},
    {rule::kConstantToOutput, "constant-to-output", L::kError, true,
     "An add-on instruction called with a constant where the export "
     "declares an output or in-out parameter.",
     "The instruction writes its output into the operand: pass a tag."},
}};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

}  // namespace

std::span<const Rule> AllRules() { return kRules; }

const Rule* FindRule(std::string_view id_or_name) {
  for (const Rule& rule : kRules) {
    if (SameIgnoringCase(rule.id, id_or_name) ||
        SameIgnoringCase(rule.name, id_or_name)) {
      return &rule;
    }
  }
  return nullptr;
}

std::string_view LevelName(Level level) {
  switch (level) {
    case Level::kError:
      return "error";
    case Level::kWarning:
      return "warning";
    case Level::kNote:
      return "note";
  }
  return "note";
}

}  // namespace ladder
