#include "ladder/instructions.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ladder {
namespace {

constexpr Role R = Role::kRead;
constexpr Role W = Role::kWrite;
constexpr Role RW = Role::kReadWrite;

// Operand lists several instructions share.
constexpr Operand kNone[] = {{"", R}};  // a placeholder: spans of it are empty
constexpr Operand kBitRead[] = {{"Data bit", R}};
constexpr Operand kBitWrite[] = {{"Data bit", W}};
constexpr Operand kText[] = {{"Text", Role::kNotTag}};
constexpr Operand kSourceDest[] = {{"Source", R}, {"Dest", W}};
constexpr Operand kTwoSources[] = {{"Source A", R}, {"Source B", R}};
constexpr Operand kTwoSourcesDest[] = {
    {"Source A", R}, {"Source B", R}, {"Dest", W}};
constexpr Operand kTimer[] = {{"Timer", RW}, {"Preset", R}, {"Accum", R}};
constexpr Operand kCounter[] = {{"Counter", RW}, {"Preset", R}, {"Accum", R}};
constexpr Operand kCopy[] = {{"Source", R}, {"Dest", W}, {"Length", R}};
constexpr Operand kLabel[] = {{"Label name", Role::kLabel}};
constexpr Operand kPhaseCommand[] = {
    {"Phase name", Role::kNotTag}, {"Command", Role::kKeyword}, {"Result", W}};
constexpr Operand kOneShot[] = {{"Storage bit", RW}, {"Output bit", W}};
constexpr Operand kStringPart[] = {
    {"Source", R}, {"Qty", R}, {"Start", R}, {"Dest", W}};
constexpr Operand kShift[] = {
    {"Array", RW}, {"Control", W}, {"Source bit", R}, {"Length", R}};
constexpr Operand kStatistic[] = {{"Array", R},  {"Dim to vary", R},
                                  {"Dest", W},   {"Control", W},
                                  {"Length", R}, {"Position", R}};

constexpr std::span<const Operand> None() {
  return std::span<const Operand>(kNone, 0);
}

constexpr Operand kJsr[] = {{"Routine name", Role::kRoutine},
                            {"Input count", Role::kNotTag}};
constexpr Operand kFor[] = {{"Routine name", Role::kRoutine},
                            {"Index", RW},
                            {"Initial value", R},
                            {"Terminal value", R},
                            {"Step size", R}};
constexpr Operand kJxr[] = {{"Routine name", Role::kRoutine}};
constexpr Operand kEvent[] = {{"Task", Role::kNotTag}};
constexpr Operand kSfr[] = {{"SFC routine name", Role::kRoutine},
                            {"Step name", Role::kNotTag}};
constexpr Operand kSfp[] = {{"SFC routine name", Role::kRoutine},
                            {"Target state", Role::kKeyword}};
constexpr Operand kIot[] = {{"Update tag", R}};
constexpr Operand kGsv[] = {{"Class name", Role::kKeyword},
                            {"Instance name", Role::kNotTag},
                            {"Attribute name", Role::kKeyword},
                            {"Dest", W}};
constexpr Operand kSsv[] = {{"Class name", Role::kKeyword},
                            {"Instance name", Role::kNotTag},
                            {"Attribute name", Role::kKeyword},
                            {"Source", R}};
constexpr Operand kMsg[] = {{"Message control", W}};
constexpr Operand kTimerAlone[] = {{"Timer", RW}};
constexpr Operand kCounterAlone[] = {{"Counter", RW}};
constexpr Operand kRes[] = {{"Structure", W}};
constexpr Operand kLim[] = {{"Low limit", R}, {"Test", R}, {"High limit", R}};
constexpr Operand kMeq[] = {{"Source", R}, {"Mask", R}, {"Compare", R}};
constexpr Operand kCmp[] = {{"Expression", R}};
constexpr Operand kCpt[] = {{"Dest", W}, {"Expression", R}};
constexpr Operand kXpy[] = {{"Source X", R}, {"Source Y", R}, {"Dest", W}};
constexpr Operand kMvm[] = {{"Source", R}, {"Mask", R}, {"Dest", W}};
constexpr Operand kClr[] = {{"Dest", W}};
constexpr Operand kSwpb[] = {
    {"Source", R}, {"Order mode", Role::kKeyword}, {"Dest", W}};
constexpr Operand kBtd[] = {{"Source", R},
                            {"Source bit", R},
                            {"Dest", W},
                            {"Dest bit", R},
                            {"Length", R}};
constexpr Operand kInsert[] = {
    {"Source A", R}, {"Source B", R}, {"Start", R}, {"Dest", W}};
constexpr Operand kFind[] = {
    {"Source", R}, {"Search", R}, {"Start", R}, {"Result", W}};
constexpr Operand kSize[] = {
    {"Source", R}, {"Dimension to vary", R}, {"Size", W}};
constexpr Operand kFfl[] = {
    {"Source", R}, {"FIFO", W}, {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kFfu[] = {
    {"FIFO", R}, {"Dest", W}, {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kLfl[] = {
    {"Source", R}, {"LIFO", W}, {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kLfu[] = {
    {"LIFO", R}, {"Dest", W}, {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kSqo[] = {{"Array", R},   {"Mask", R},   {"Dest", W},
                            {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kSqi[] = {{"Array", R},   {"Mask", R},   {"Source", R},
                            {"Control", W}, {"Length", R}, {"Position", R}};
constexpr Operand kSql[] = {{"Array", RW},
                            {"Source", R},
                            {"Control", W},
                            {"Length", R},
                            {"Position", R}};
constexpr Operand kSrt[] = {{"Array", RW},
                            {"Dim to vary", R},
                            {"Control", W},
                            {"Length", R},
                            {"Position", R}};
constexpr Operand kPid[] = {{"PID", RW},
                            {"Process variable", R},
                            {"Tieback", R},
                            {"Control variable", W},
                            {"PID master loop", R},
                            {"Inhold bit", R},
                            {"Inhold value", R}};
constexpr Operand kFal[] = {{"Control", W},  {"Length", R},
                            {"Position", R}, {"Mode", Role::kKeyword},
                            {"Dest", W},     {"Expression", R}};
constexpr Operand kFsc[] = {{"Control", W},
                            {"Length", R},
                            {"Position", R},
                            {"Mode", Role::kKeyword},
                            {"Expression", R}};
constexpr Operand kDtr[] = {{"Source", R}, {"Mask", R}, {"Reference", W}};
constexpr Operand kFbc[] = {
    {"Source", R},         {"Reference", R}, {"Result", W},
    {"Cmp control", W},    {"Length", R},    {"Position", R},
    {"Result control", W}, {"Length", R},    {"Position", R}};
constexpr Operand kDdt[] = {
    {"Source", R},         {"Reference", RW}, {"Result", W},
    {"Cmp control", W},    {"Length", R},     {"Position", R},
    {"Result control", W}, {"Length", R},     {"Position", R}};
constexpr Operand kAlmd[] = {{"ALMD", RW},       {"In", R},
                             {"ProgAck", R},     {"ProgReset", R},
                             {"ProgDisable", R}, {"ProgEnable", R}};
constexpr Operand kAlma[] = {{"ALMA", RW},
                             {"In", R},
                             {"ProgAckAll", R},
                             {"ProgDisable", R},
                             {"ProgEnable", R}};

using D = Drawn;

// A row of the table: a block, or one of the listing's own words.
constexpr Instruction Block(std::string_view mnemonic,
                            std::span<const Operand> operands,
                            Operand more = {}, bool counted_inputs = false) {
  return {mnemonic, Drawn::kBlock, operands, more, counted_inputs};
}
constexpr Instruction Word(std::string_view mnemonic, Drawn drawn,
                           std::span<const Operand> operands,
                           Operand more = {}) {
  return {mnemonic, drawn, operands, more, false};
}

// The listing's own words come first: DrawnAs looks at these alone.
constexpr size_t kListingWords = 13;

constexpr Instruction kTable[] = {
    // Contacts read their bit, coils write theirs; more operands than the
    // first are not drawn and mean nothing.
    Word("XIC", D::kNormallyOpen, kBitRead),
    Word("XIO", D::kNormallyClosed, kBitRead),
    Word("OTE", D::kCoil, kBitWrite),
    Word("OTL", D::kLatchCoil, kBitWrite),
    Word("OTU", D::kUnlatchCoil, kBitWrite),
    // Branches, rungs and the end: marks of the listing, without operands.
    Word("BST", D::kBranchStart, None()),
    Word("NXB", D::kBranchNext, None()),
    Word("BND", D::kBranchEnd, None()),
    Word("SOR", D::kRungStart, None()),
    Word("EOR", D::kRungEnd, None()),
    Word("END", D::kProgramEnd, None()),
    // Remarks: text, never tags. //LINE draws each operand on a line.
    Word("//COMM", D::kRemark, kText),
    Word("//LINE", D::kTextBlock, None(), {"Text", Role::kNotTag}),

    // Program control: routine and label names are no tags. JSR passes its
    // first `Input count` parameters in and takes the rest back; SBR
    // receives its inputs, RET reads what it returns.
    Block("JMP", kLabel),
    Block("LBL", kLabel),
    Block("JSR", kJsr, {"Input par", R}, true),
    Block("SBR", None(), {"Input par", W}),
    Block("RET", None(), {"Return par", R}),
    Block("JXR", kJxr, {"Parameter", Role::kNotTag}),
    // FOR runs a routine; its index it reads and writes.
    Block("FOR", kFor),
    Block("BRK", None()),
    Block("TND", None()),
    Block("MCR", None()),
    Block("UID", None()),
    Block("UIE", None()),
    Block("AFI", None()),
    Block("NOP", None()),
    Block("EOT", kBitRead),
    // A task, an SFC routine and its step, a phase: names of other things.
    // SFP's state (Pause, Execute) and the phase commands (Start, Hold,
    // AutoPause, ...) are keywords.
    Block("EVENT", kEvent),
    Block("SFR", kSfr),
    Block("SFP", kSfp),
    Block("PCMD", kPhaseCommand),
    Block("POVR", kPhaseCommand),
    Block("IOT", kIot),
    // GSV and SSV name an object's class, instance and attribute, then the
    // tag they get it into or set it from.
    Block("GSV", kGsv),
    Block("SSV", kSsv),

    // The symbols of IEC 61131-3 ladder that the listing draws as blocks:
    // edge-sensing contacts read their bit; negated and edge-sensing coils
    // write theirs.
    Block("|P|", kBitRead),
    Block("|N|", kBitRead),
    Block("(/)", kBitWrite),
    Block("(P)", kBitWrite),
    Block("(N)", kBitWrite),

    // Timers and counters write their structure and read it too (the
    // accumulated value, the done bit); a reset writes it.
    Block("TON", kTimer),
    Block("TOF", kTimer),
    Block("RTO", kTimer),
    Block("TONR", kTimerAlone),
    Block("TOFR", kTimerAlone),
    Block("RTOR", kTimerAlone),
    Block("CTU", kCounter),
    Block("CTD", kCounter),
    Block("CTUD", kCounterAlone),
    Block("RES", kRes),
    Block("MSG", kMsg),
    // One-shots read and write their storage bit; OSR and OSF also write
    // their output bit.
    Block("ONS", std::span<const Operand>(kOneShot, 1)),
    Block("OSR", kOneShot),
    Block("OSF", kOneShot),

    // Compares read everything.
    Block("EQU", kTwoSources),
    Block("NEQ", kTwoSources),
    Block("LES", kTwoSources),
    Block("LEQ", kTwoSources),
    Block("GRT", kTwoSources),
    Block("GEQ", kTwoSources),
    Block("LIM", kLim),
    Block("MEQ", kMeq),
    Block("CMP", kCmp),

    // Arithmetic and logic: sources read, the destination written.
    Block("ADD", kTwoSourcesDest),
    Block("SUB", kTwoSourcesDest),
    Block("MUL", kTwoSourcesDest),
    Block("DIV", kTwoSourcesDest),
    Block("MOD", kTwoSourcesDest),
    Block("AND", kTwoSourcesDest),
    Block("OR", kTwoSourcesDest),
    Block("XOR", kTwoSourcesDest),
    Block("BAND", kTwoSourcesDest),
    Block("BOR", kTwoSourcesDest),
    Block("BXOR", kTwoSourcesDest),
    Block("XPY", kXpy),
    Block("CPT", kCpt),
    Block("SQR", kSourceDest),
    Block("SQRT", kSourceDest),
    Block("NEG", kSourceDest),
    Block("ABS", kSourceDest),
    Block("NOT", kSourceDest),
    Block("BNOT", kSourceDest),
    Block("SIN", kSourceDest),
    Block("COS", kSourceDest),
    Block("TAN", kSourceDest),
    Block("ASN", kSourceDest),
    Block("ACS", kSourceDest),
    Block("ATN", kSourceDest),
    Block("LN", kSourceDest),
    Block("LOG", kSourceDest),
    Block("DEG", kSourceDest),
    Block("RAD", kSourceDest),
    // Moves and conversions: source, then destination.
    Block("MOV", kSourceDest),
    Block("MOVE", kSourceDest),
    Block("MVM", kMvm),
    Block("CLR", kClr),
    Block("SWPB", kSwpb),
    Block("BTD", kBtd),
    Block("TOD", kSourceDest),
    Block("FRD", kSourceDest),
    Block("TO_BCD", kSourceDest),
    Block("BCD_TO", kSourceDest),
    Block("TRN", kSourceDest),
    Block("TRUNC", kSourceDest),
    // Copies and fills: source, destination, length.
    Block("COP", kCopy),
    Block("CPS", kCopy),
    Block("FLL", kCopy),
    // Strings and their conversions.
    Block("DTOS", kSourceDest),
    Block("STOD", kSourceDest),
    Block("RTOS", kSourceDest),
    Block("STOR", kSourceDest),
    Block("UPPER", kSourceDest),
    Block("LOWER", kSourceDest),
    Block("CONCAT", kTwoSourcesDest),
    Block("MID", kStringPart),
    Block("DELETE", kStringPart),
    Block("INSERT", kInsert),
    Block("FIND", kFind),
    Block("SIZE", kSize),
    // Queues, shift registers and sequencers: the array or destination,
    // and the control structure, are written.
    Block("FFL", kFfl),
    Block("FFU", kFfu),
    Block("LFL", kLfl),
    Block("LFU", kLfu),
    Block("BSL", kShift),
    Block("BSR", kShift),
    Block("SQO", kSqo),
    Block("SQI", kSqi),
    Block("SQL", kSql),
    // File arithmetic, search and diagnostics: the control structures and
    // the destination or result are written; FAL's and FSC's mode (ALL,
    // INC, a number) is a keyword; DDT updates its reference.
    Block("FAL", kFal),
    Block("FSC", kFsc),
    Block("DTR", kDtr),
    Block("FBC", kFbc),
    Block("DDT", kDdt),
    Block("AVE", kStatistic),
    Block("STD", kStatistic),
    Block("SRT", kSrt),
    // A PID loop reads and writes its structure and writes its control
    // variable; an alarm reads and writes its own.
    Block("PID", kPid),
    Block("ALMD", kAlmd),
    Block("ALMA", kAlma),
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Byte order of the names in ASCII capitals.
bool FoldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](char x, char y) { return Upper(x) < Upper(y); });
}

const std::vector<const Instruction*>& ByName() {
  static const std::vector<const Instruction*> sorted = [] {
    std::vector<const Instruction*> all;
    for (const Instruction& instruction : kTable) all.push_back(&instruction);
    std::sort(all.begin(), all.end(),
              [](const Instruction* a, const Instruction* b) {
                return a->mnemonic < b->mnemonic;
              });
    return all;
  }();
  return sorted;
}

// The operand past the table's of an instruction with no `more`: a block
// reads it, a symbol, mark or remark does not draw it.
Operand Beyond(const Instruction& instruction) {
  if (!instruction.more.name.empty()) return instruction.more;
  return {"", instruction.drawn == Drawn::kBlock ? R : Role::kNotTag};
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

}  // namespace

const Instruction* FindInstruction(std::string_view mnemonic) {
  const auto& sorted = ByName();
  const auto at =
      std::lower_bound(sorted.begin(), sorted.end(), mnemonic,
                       [](const Instruction* entry, std::string_view name) {
                         return FoldedLess(entry->mnemonic, name);
                       });
  if (at == sorted.end() || FoldedLess(mnemonic, (*at)->mnemonic)) {
    return nullptr;
  }
  return *at;
}

Drawn DrawnAs(std::string_view mnemonic) {
  for (size_t i = 0; i < kListingWords; ++i) {
    if (kTable[i].mnemonic == mnemonic) return kTable[i].drawn;
  }
  return Drawn::kBlock;
}

Operand OperandOf(const Instruction* instruction, const Tokens& tokens,
                  size_t j) {
  if (instruction == nullptr || j == 0) return {"", R};
  const std::span<const Operand> fixed = instruction->operands;
  if (j <= fixed.size()) return fixed[j - 1];
  if (instruction->counted_inputs) {
    // JSR routine count inputs... returns...: without a count all are
    // inputs.
    const size_t count_at = fixed.size();
    const std::string_view count =
        count_at < tokens.size() ? tokens[count_at] : "";
    size_t inputs = tokens.size();
    if (IsDigits(count)) {
      inputs = 0;
      for (const char d : count) {
        inputs = std::min<size_t>(inputs * 10 + (d - '0'), size_t{1} << 20);
      }
    }
    if (j - fixed.size() > inputs) return {"Return par", W};
  }
  return Beyond(*instruction);
}

Operand OperandOf(const Tokens& tokens, size_t j) {
  return OperandOf(FindInstruction(tokens.mnemonic()), tokens, j);
}

bool TakesNoOperands(const Instruction& instruction) {
  return instruction.operands.empty() && instruction.more.name.empty();
}

std::span<const Instruction> AllInstructions() { return kTable; }

}  // namespace ladder
