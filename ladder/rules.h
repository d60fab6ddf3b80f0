// The rules the check applies: each finding names one by its identifier, so
// that a pipeline can choose, raise, lower or suppress what it acts on.
// Identifiers are stable: a rule keeps its identifier for good, and a rule
// dropped leaves its identifier unused.
#ifndef LADDER_RULES_H_
#define LADDER_RULES_H_

#include <span>
#include <string_view>

namespace ladder {

// How much a finding matters, most first.
enum class Level { kError, kWarning, kNote };

struct Rule {
  std::string_view id;    // "RW005"
  std::string_view name;  // a short name in kebab case, "coil-driven-twice"
  Level level = Level::kWarning;  // its level unless configured
  bool on = true;                 // applied unless configured
  std::string_view summary;       // one line, what it finds
  std::string_view help;          // why it matters and how to mend it
};

// The identifiers, for the code that makes findings.
namespace rule {
inline constexpr std::string_view kMissingOperand = "RW001";
inline constexpr std::string_view kBranchNotOpen = "RW002";
inline constexpr std::string_view kRungNotClosed = "RW003";
inline constexpr std::string_view kBranchNotClosed = "RW004";
inline constexpr std::string_view kCoilDrivenTwice = "RW005";
inline constexpr std::string_view kRungEndWithoutStart = "RW006";
inline constexpr std::string_view kOutsideRung = "RW007";
inline constexpr std::string_view kAfterEnd = "RW008";
inline constexpr std::string_view kMnemonicCase = "RW009";
inline constexpr std::string_view kOperandsNotDrawn = "RW010";
inline constexpr std::string_view kUtf16 = "RW011";
inline constexpr std::string_view kByteOrderMark = "RW012";
inline constexpr std::string_view kExportRefused = "RW013";
inline constexpr std::string_view kRungUnreadable = "RW014";
inline constexpr std::string_view kLatchNeverUnlatched = "RW015";
inline constexpr std::string_view kUnlatchNeverLatched = "RW016";
inline constexpr std::string_view kStorageDrivenTwice = "RW017";
inline constexpr std::string_view kCoilAlsoLatched = "RW018";
inline constexpr std::string_view kMissingRoutine = "RW019";
inline constexpr std::string_view kRoutineNeverCalled = "RW020";
inline constexpr std::string_view kMissingLabel = "RW021";
inline constexpr std::string_view kLabelNeverJumpedTo = "RW022";
inline constexpr std::string_view kRungAlwaysFalse = "RW023";
inline constexpr std::string_view kRungAlwaysTrue = "RW024";
inline constexpr std::string_view kTagWithoutDescription = "RW025";
inline constexpr std::string_view kConstantToOutput = "RW026";
}  // namespace rule

// Every rule, in identifier order.
std::span<const Rule> AllRules();

// The rule of `id` (in any ASCII case) or of its name; null for none.
const Rule* FindRule(std::string_view id_or_name);

// "error", "warning" or "note".
std::string_view LevelName(Level level);

}  // namespace ladder

#endif  // LADDER_RULES_H_
