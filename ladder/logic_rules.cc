#include "ladder/logic_rules.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ladder/instructions.h"
#include "ladder/rules.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

using Severity = Diagnostic::Severity;

std::string LineNumber(int line) { return std::to_string(line + 1); }

// The name before any member or index: `T1` of `T1.DN`, `Arr` of `Arr[3]`.
std::string_view BaseOf(std::string_view tag) {
  return tag.substr(0, std::min(tag.find('.'), tag.find('[')));
}

// The tag a key (scoped, capitals) is a member or element of, past the
// scope's own "PROGRAM:NAME." whose dot ends no tag.
std::string TagBase(std::string_view key) {
  size_t from = 0;
  if (key.starts_with("PROGRAM:") || key.starts_with("ADDONINSTRUCTION:")) {
    from = key.find('.');
    from = from == std::string_view::npos ? key.size() : from + 1;
  }
  const std::string_view rest = key.substr(from);
  return std::string(
      key.substr(0, from + std::min(rest.find('.'), rest.find('['))));
}

// A number written as an operand: 5, -1.5, 1.0e3, 16#FF, 2#1010.
bool IsNumber(std::string_view token) {
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    token.remove_prefix(1);
  }
  return !token.empty() && token[0] >= '0' && token[0] <= '9';
}

bool IsWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// The words of a text in capitals: what another language's routine names.
void AddWords(std::string_view text, std::set<std::string>* words) {
  for (size_t i = 0; i < text.size();) {
    if (!IsWordCharacter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsWordCharacter(text[end])) ++end;
    words->insert(AsciiUpper(text.substr(i, end - i)));
    i = end;
  }
}

// Three-valued: what a part of a rung's conditions is whatever the inputs.
enum class Truth { kFalse, kTrue, kUnknown };

Truth And(Truth a, Truth b) {
  if (a == Truth::kFalse || b == Truth::kFalse) return Truth::kFalse;
  if (a == Truth::kTrue && b == Truth::kTrue) return Truth::kTrue;
  return Truth::kUnknown;
}
Truth Or(Truth a, Truth b) {
  if (a == Truth::kTrue || b == Truth::kTrue) return Truth::kTrue;
  if (a == Truth::kFalse && b == Truth::kFalse) return Truth::kFalse;
  return Truth::kUnknown;
}

class LogicChecker {
 public:
  LogicChecker(const Listing& listing, const LogicFacts& facts)
      : listing_(listing), facts_(facts) {}

  std::vector<Diagnostic> Run() {
    IndexRoutines();
    CollectCalledNames();
    int routine = -1;
    size_t next_routine = 0;
    for (size_t i = 0; i < listing_.size(); ++i) {
      const int line = static_cast<int>(i);
      while (next_routine < facts_.routines.size() &&
             facts_.routines[next_routine].remark_line <= line) {
        routine = static_cast<int>(next_routine++);
      }
      TokenizeLine(listing_, i, &tokens_);
      if (tokens_.empty()) continue;
      const Drawn drawn = DrawnAs(tokens_[0]);
      if (drawn == Drawn::kRungStart) {
        rung_start_ = line;
      } else if (drawn == Drawn::kRungEnd) {
        if (rung_start_ >= 0) JudgeRung(rung_start_, line);
        rung_start_ = -1;
      }
      Collect(line, routine, drawn);
    }
    Judge();
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       return a.line < b.line;
                     });
    return std::move(found_);
  }

 private:
  struct Driver {
    int line = 0;
    std::string_view mnemonic;  // the instruction table's
    const char* kind = "";      // "timer", "counter", "storage bit"
  };

  std::string Scoped(int line, std::string_view tag) const {
    return facts_.scope ? facts_.scope(line, tag) : std::string(tag);
  }
  std::string Key(int line, std::string_view tag) const {
    return AsciiUpper(Scoped(line, tag));
  }
  std::string Shown(std::string_view token) const {
    return listing_.ToUtf8(token);
  }

  const LogicFacts::Routine* RoutineAt(int index) const {
    return index < 0 ? nullptr : &facts_.routines[index];
  }
  // An add-on instruction's routine scanned apart from its logic.
  bool Apart(int routine) const {
    const LogicFacts::Routine* r = RoutineAt(routine);
    return r != nullptr && r->instruction && AsciiUpper(r->name) != "LOGIC";
  }
  bool WholeProgram(const std::string& program) const {
    return whole_programs_.count(AsciiUpper(program)) != 0;
  }

  // Looked up at every JSR and every routine: built once, so that a check
  // stays linear in a project of thousands of programs.
  void IndexRoutines() {
    for (const std::string& program : facts_.whole_programs) {
      whole_programs_.insert(AsciiUpper(program));
    }
    for (const LogicFacts::Routine& routine : facts_.routines) {
      if (routine.instruction) continue;
      held_routines_.emplace(AsciiUpper(routine.program),
                             AsciiUpper(routine.name));
    }
  }

  // What other languages' routines name counts as a call of a routine and
  // as a write of a tag.
  void CollectCalledNames() {
    for (const LogicFacts::Routine& routine : facts_.routines) {
      if (routine.source.empty()) continue;
      AddWords(routine.source, &source_words_);
      AddWords(routine.source, &called_[AsciiUpper(routine.program)]);
    }
  }

  void Collect(int line, int routine, Drawn drawn) {
    const std::string_view mnemonic = tokens_[0];
    const Instruction* instruction = FindInstruction(mnemonic);
    const bool apart = Apart(routine);
    if (IsSymbol(drawn) && !IsContact(drawn) && tokens_.size() > 1) {
      const std::string key = Key(line, tokens_[1]);
      if (drawn == Drawn::kLatchCoil) {
        latched_.try_emplace(
            key, Coil{line, Shown(tokens_[1]), Scoped(line, tokens_[1])});
      } else if (drawn == Drawn::kUnlatchCoil) {
        unlatched_.try_emplace(
            key, Coil{line, Shown(tokens_[1]), Scoped(line, tokens_[1])});
      }
      if (!apart) {
        if (drawn == Drawn::kCoil) {
          coil_lines_.push_back(line);
        } else {
          latches_.try_emplace(key, line);
        }
      }
    }
    // The lines of every other write, for the latches (what they write is
    // looked at again only if a latch is left to judge).
    if (drawn != Drawn::kLatchCoil && drawn != Drawn::kUnlatchCoil &&
        !IsContact(drawn) && drawn != Drawn::kTextBlock &&
        drawn != Drawn::kRemark && !IsMark(drawn)) {
      write_lines_.push_back(line);
    }
    if (facts_.described) {
      for (const TagOperand& operand : TagsOfLine(tokens_, facts_.blocks)) {
        Describe(line, operand.tag);
      }
    }
    if (instruction == nullptr) {
      CheckInstructionCall(line, mnemonic);
      return;
    }
    const std::string upper(instruction->mnemonic);
    if (upper == "AFI") return;
    for (size_t j = 1; j < tokens_.size(); ++j) {
      const Operand operand = OperandOf(instruction, tokens_, j);
      if (operand.role == Role::kRoutine) {
        Call(line, routine, tokens_[j]);
      } else if (operand.role == Role::kLabel) {
        Label(line, routine, upper, tokens_[j]);
      } else if (operand.role == Role::kReadWrite && !apart) {
        const char* kind = operand.name == "Timer"         ? "timer"
                           : operand.name == "Counter"     ? "counter"
                           : operand.name == "Storage bit" ? "storage bit"
                                                           : nullptr;
        if (kind != nullptr && tokens_[j] != "?") {
          drivers_[Key(line, tokens_[j])].push_back(
              {line, instruction->mnemonic, kind});
        }
      }
    }
  }

  // The timer, counter or storage bit of a line that drives one, as
  // written.
  std::string StorageName(int line) {
    TokenizeLine(listing_, static_cast<size_t>(line), &tokens_);
    const Instruction* instruction = FindInstruction(tokens_[0]);
    for (size_t j = 1; instruction != nullptr && j < tokens_.size(); ++j) {
      const Operand operand = OperandOf(instruction, tokens_, j);
      if (operand.role == Role::kReadWrite) return Shown(tokens_[j]);
    }
    return {};
  }

  void Describe(int line, std::string_view tag) {
    const std::string scoped = Scoped(line, tag);
    if (!undescribed_told_.insert(AsciiUpper(scoped)).second) return;
    if (facts_.passed && facts_.passed(scoped)) return;
    if (facts_.described(scoped)) return;
    Note(rule::kTagWithoutDescription, line,
         "tag " + Shown(tag) + " has no description");
  }

  // A call of an add-on instruction the export defines: a constant where
  // it writes.
  void CheckInstructionCall(int line, std::string_view mnemonic) {
    if (!facts_.blocks) return;
    const std::vector<Access>* uses = facts_.blocks(mnemonic);
    if (uses == nullptr) return;
    for (size_t j = 1; j < tokens_.size() && j <= uses->size(); ++j) {
      const Access access = (*uses)[j - 1];
      if (access == Access::kRead || !IsNumber(tokens_[j])) continue;
      Add(rule::kConstantToOutput, Severity::kError, line,
          Shown(mnemonic) + " is given the constant " + Shown(tokens_[j]) +
              " as operand " + std::to_string(j) + ", a parameter it " +
              (access == Access::kWrite ? "writes (an output)"
                                        : "reads and writes (in-out)"));
    }
  }

  void Call(int line, int routine, std::string_view name) {
    const LogicFacts::Routine* from = RoutineAt(routine);
    if (from == nullptr || from->instruction) return;
    const std::string upper = AsciiUpper(name);
    called_[AsciiUpper(from->program)].insert(upper);
    if (!WholeProgram(from->program)) return;
    if (!held_routines_.count({AsciiUpper(from->program), upper})) {
      Add(rule::kMissingRoutine, Severity::kError, line,
          std::string(tokens_[0]) + " to routine " + Shown(name) +
              ", which program " + from->program + " does not hold");
    }
  }

  void Label(int line, int routine, const std::string& mnemonic,
             std::string_view name) {
    const std::pair<int, std::string> key{routine, AsciiUpper(name)};
    if (mnemonic == "LBL") {
      labels_.try_emplace(key, line, Shown(name));
    } else if (mnemonic == "JMP") {
      jumps_.push_back({line, routine, AsciiUpper(name), Shown(name)});
    }
  }

  // The value of the rung's conditions: the series of its first elements
  // up to the first that holds an output. Always false is told at the
  // element that makes it so; always true where a bypass or constant
  // stands.
  void JudgeRung(int sor, int eor) {
    int at = sor + 1;
    Truth value = Truth::kTrue;
    bool conditions = false;  // anything that is a condition
    int culprit = -1;         // the first element making it constant
    while (at < eor) {
      int next = at;
      Item item = ParseItem(at, eor, &next);
      if (item.output) break;
      if (item.condition) conditions = true;
      const Truth before = value;
      value = And(value, item.value);
      if (value == Truth::kFalse && before != Truth::kFalse) {
        culprit = item.false_line;
        break;
      }
      if (item.value == Truth::kTrue && item.condition && culprit < 0) {
        culprit = item.true_line;
      }
      at = next;
    }
    if (value == Truth::kFalse && culprit >= 0) {
      Add(rule::kRungAlwaysFalse, Severity::kWarning, culprit,
          "rung is always false: " + Why(culprit, false));
    } else if (value == Truth::kTrue && conditions && culprit >= 0) {
      Add(rule::kRungAlwaysTrue, Severity::kWarning, culprit,
          "rung is always true: " + Why(culprit, true));
    }
  }

  // Why element `line` is constant.
  std::string Why(int line, bool value) {
    TokenizeLine(listing_, static_cast<size_t>(line), &rung_tokens_);
    const std::string mnemonic = AsciiUpper(rung_tokens_[0]);
    if (mnemonic == "AFI") return "AFI (always false) in series";
    if (mnemonic == "BST") {
      return value ? "a branch bypasses its conditions"
                   : "every row of the branch is always false";
    }
    if (rung_tokens_.size() > 1) {
      const bool constant = Constant(line, rung_tokens_[1]).value_or(false);
      return mnemonic + " of " + Shown(rung_tokens_[1]) + ", a constant " +
             (constant ? "1" : "0") + (value ? "" : ", in series");
    }
    return mnemonic;
  }

  std::optional<bool> Constant(int line, std::string_view tag) const {
    if (!facts_.constant) return std::nullopt;
    return facts_.constant(Scoped(line, tag));
  }

  struct Item {
    Truth value = Truth::kUnknown;
    bool output = false;     // holds an output instruction
    bool condition = false;  // holds a condition
    int false_line = -1;     // the line making it always false
    int true_line = -1;      // the line making it always true
  };

  // The element or branch group at `at`; `*next` is the line after it.
  Item ParseItem(int at, int eor, int* next) {
    TokenizeLine(listing_, static_cast<size_t>(at), &rung_tokens_);
    const Drawn drawn = DrawnAs(rung_tokens_.mnemonic());
    *next = at + 1;
    Item item;
    if (drawn == Drawn::kBranchStart) return ParseBranch(at, eor, next);
    if (drawn == Drawn::kTextBlock || drawn == Drawn::kRemark ||
        rung_tokens_.empty()) {
      item.value = Truth::kTrue;
      return item;
    }
    if (IsContact(drawn) && rung_tokens_.size() > 1) {
      item.condition = true;
      if (const std::optional<bool> constant = Constant(at, rung_tokens_[1])) {
        const bool closed =
            drawn == Drawn::kNormallyOpen ? *constant : !*constant;
        item.value = closed ? Truth::kTrue : Truth::kFalse;
        (closed ? item.true_line : item.false_line) = at;
      }
      return item;
    }
    const Instruction* instruction = FindInstruction(rung_tokens_.mnemonic());
    if (instruction != nullptr && instruction->mnemonic == "AFI") {
      item.condition = true;
      item.value = Truth::kFalse;
      item.false_line = at;
      return item;
    }
    if (instruction != nullptr && instruction->mnemonic == "NOP") {
      item.value = Truth::kTrue;
      return item;
    }
    // A block that reads all it names is a condition of unknown value (a
    // compare); anything else, a coil or a block that writes, an output.
    bool reads_only = instruction != nullptr && drawn == Drawn::kBlock &&
                      rung_tokens_.size() > 1;
    for (size_t j = 1; reads_only && j < rung_tokens_.size(); ++j) {
      reads_only = OperandOf(instruction, rung_tokens_, j).role == Role::kRead;
    }
    if (reads_only) {
      item.condition = true;
    } else {
      item.output = true;
    }
    return item;
  }

  // BST ... NXB ... BND: the rows in parallel, each a series.
  Item ParseBranch(int bst, int eor, int* next) {
    Item group;
    group.value = Truth::kFalse;
    Truth row = Truth::kTrue;
    bool row_has_condition = false;
    int row_false = -1;
    bool any_unknown_row = false;
    bool bypass = false;
    const auto end_row = [&] {
      group.value = Or(group.value, row);
      if (row == Truth::kUnknown) any_unknown_row = true;
      if (row == Truth::kTrue) bypass = true;
      if (row == Truth::kFalse && group.false_line < 0) {
        group.false_line = row_false;
      }
      row = Truth::kTrue;
      row_has_condition = false;
      row_false = -1;
    };
    int at = bst + 1;
    while (at < eor) {
      TokenizeLine(listing_, static_cast<size_t>(at), &rung_tokens_);
      const Drawn drawn = DrawnAs(rung_tokens_.mnemonic());
      if (drawn == Drawn::kBranchNext) {
        end_row();
        ++at;
        continue;
      }
      if (drawn == Drawn::kBranchEnd) {
        end_row();
        *next = at + 1;
        // A row always true beside others that are not: the group is a
        // bypass of theirs.
        if (group.value == Truth::kTrue &&
            (any_unknown_row || group.condition)) {
          group.true_line = bst;
        }
        if (group.value == Truth::kFalse) group.false_line = bst;
        return group;
      }
      int after = at;
      const Item item = ParseItem(at, eor, &after);
      group.output = group.output || item.output;
      group.condition = group.condition || item.condition;
      if (item.condition) row_has_condition = true;
      const Truth before = row;
      row = And(row, item.value);
      if (row == Truth::kFalse && before != Truth::kFalse) {
        row_false = item.false_line;
      }
      at = after;
    }
    (void)row_has_condition;
    (void)bypass;
    // A group no BND closes: its value is not known.
    *next = eor;
    group.value = Truth::kUnknown;
    return group;
  }

  void Judge() {
    // Latches and unlatches nothing undoes: what the other writes write,
    // of the tags latched or unlatched (exactly, or a structure or array
    // holding them; an element at a computed index may be any of its
    // array's).
    std::set<std::string> bases;
    for (const auto* coils : {&latched_, &unlatched_}) {
      for (const auto& entry : *coils) bases.insert(TagBase(entry.first));
    }
    std::set<std::string> written, indexed;
    if (!bases.empty()) {
      for (const int line : write_lines_) {
        TokenizeLine(listing_, static_cast<size_t>(line), &tokens_);
        for (const TagOperand& operand : TagsOfLine(tokens_, facts_.blocks)) {
          if (operand.access == Access::kRead) continue;
          std::string key = Key(line, operand.tag);
          std::string base = TagBase(key);
          if (!bases.count(base)) continue;
          if (key.find('[') != std::string::npos) indexed.insert(base);
          written.insert(std::move(key));
        }
      }
    }
    const auto written_otherwise = [&](const std::string& key) {
      if (indexed.count(TagBase(key))) return true;
      if (written.count(key)) return true;
      for (size_t i = TagBase(key).size(); i < key.size(); ++i) {
        if ((key[i] == '.' || key[i] == '[') &&
            written.count(key.substr(0, i))) {
          return true;
        }
      }
      return false;
    };
    // A parameter its callers write, or a tag another language's routine
    // names (and may write).
    const auto excused = [&](const Coil& coil) {
      if (facts_.passed && facts_.passed(coil.scoped)) return true;
      return source_words_.count(AsciiUpper(BaseOf(coil.shown))) > 0;
    };
    for (const auto& [key, first] : latched_) {
      if (unlatched_.count(key) || written_otherwise(key) || excused(first)) {
        continue;
      }
      Add(rule::kLatchNeverUnlatched, Severity::kWarning, first.line,
          "OTL latches " + first.shown +
              ", which nothing unlatches (OTU) or otherwise writes");
    }
    for (const auto& [key, first] : unlatched_) {
      if (latched_.count(key) || written_otherwise(key) || excused(first)) {
        continue;
      }
      Add(rule::kUnlatchNeverLatched, Severity::kWarning, first.line,
          "OTU unlatches " + first.shown +
              ", which nothing latches (OTL) or otherwise writes");
    }
    // A coil both driven and latched.
    std::set<std::string> told;
    for (const int line : latches_.empty() ? std::vector<int>() : coil_lines_) {
      TokenizeLine(listing_, static_cast<size_t>(line), &tokens_);
      std::string key = Key(line, tokens_[1]);
      const auto latch = latches_.find(key);
      if (latch == latches_.end() || !told.insert(std::move(key)).second) {
        continue;
      }
      const std::string coil = Shown(tokens_[1]);
      TokenizeLine(listing_, static_cast<size_t>(latch->second), &tokens_);
      Named(rule::kCoilAlsoLatched, line,
            "coil " + coil + " driven by OTE is also " +
                (DrawnAs(tokens_[0]) == Drawn::kLatchCoil ? "latched by OTL"
                                                          : "unlatched by OTU"),
            latch->second);
    }
    // Storage driven twice. Counting up and down one counter is what CTU
    // and CTD are for.
    for (const auto& [key, drivers] : drivers_) {
      for (size_t k = 1; k < drivers.size(); ++k) {
        const Driver& first = drivers[0];
        const Driver& again = drivers[k];
        const bool up_and_down =
            std::string_view(first.kind) == "counter" &&
            ((first.mnemonic == "CTU" && again.mnemonic == "CTD") ||
             (first.mnemonic == "CTD" && again.mnemonic == "CTU"));
        if (up_and_down) continue;
        Named(rule::kStorageDrivenTwice, again.line,
              std::string(again.kind) + " " + StorageName(again.line) + " of " +
                  std::string(again.mnemonic) + " is already driven by " +
                  std::string(first.mnemonic),
              first.line);
      }
    }
    // Jumps and labels, within their routine.
    std::set<std::pair<int, std::string>> jumped;
    for (const Jump& jump : jumps_) {
      const std::pair<int, std::string> key{jump.routine, jump.name};
      jumped.insert(key);
      if (!labels_.count(key)) {
        Add(rule::kMissingLabel, Severity::kError, jump.line,
            "JMP to label " + jump.shown + ", which its routine does not hold");
      }
    }
    for (const auto& [key, label] : labels_) {
      if (jumped.count(key)) continue;
      Add(rule::kLabelNeverJumpedTo, Severity::kWarning, label.first,
          "label " + label.second + ": no JMP of its routine jumps to it");
    }
    // Routines nothing calls, in programs held whole whose main is known.
    std::set<std::string> with_entry;
    for (const LogicFacts::Routine& routine : facts_.routines) {
      if (routine.entry) with_entry.insert(AsciiUpper(routine.program));
    }
    for (const LogicFacts::Routine& routine : facts_.routines) {
      const std::string program = AsciiUpper(routine.program);
      if (routine.instruction || routine.entry ||
          !WholeProgram(routine.program) || !with_entry.count(program)) {
        continue;
      }
      const auto calls = called_.find(program);
      if (calls != called_.end() &&
          calls->second.count(AsciiUpper(routine.name))) {
        continue;
      }
      Add(rule::kRoutineNeverCalled, Severity::kWarning, routine.remark_line,
          "routine " + routine.name +
              " is never called: no JSR names it, and it is not its "
              "program's main or fault routine");
    }
  }

  void Add(std::string_view rule, Severity severity, int line,
           std::string text) {
    found_.push_back({line, severity, std::move(text), -1, rule});
  }
  void Note(std::string_view rule, int line, std::string text) {
    Add(rule, Severity::kNote, line, std::move(text));
  }
  // "`text` on line N", naming `named`.
  void Named(std::string_view rule, int line, std::string text, int named) {
    Add(rule, Severity::kWarning, line,
        std::move(text) + " on line " + LineNumber(named));
    found_.back().named_line = named;
  }

  struct Jump {
    int line = 0;
    int routine = -1;
    std::string name;   // capitals
    std::string shown;  // as written
  };

  const Listing& listing_;
  const LogicFacts& facts_;
  Tokens tokens_;
  Tokens rung_tokens_;  // of the rung judged, apart from the line collected
  std::vector<Diagnostic> found_;
  int rung_start_ = -1;
  // A coil's first line, its tag as written and as the scope names it.
  struct Coil {
    int line = 0;
    std::string shown;
    std::string scoped;
  };
  // By the tag's key (scoped, capitals).
  std::map<std::string, Coil> latched_, unlatched_;
  std::vector<int> coil_lines_;         // OTE lines, but apart routines'
  std::vector<int> write_lines_;        // lines of blocks and coils but latches
  std::map<std::string, int> latches_;  // OTL or OTU, its first line
  std::map<std::string, std::vector<Driver>> drivers_;
  std::map<std::pair<int, std::string>, std::pair<int, std::string>> labels_;
  std::vector<Jump> jumps_;
  // Routine names each program calls (capitals), by program (capitals).
  std::map<std::string, std::set<std::string>> called_;
  std::set<std::string> source_words_;
  std::set<std::string> undescribed_told_;
  std::set<std::string> whole_programs_;  // capitals
  // (program, routine) of every program routine, capitals.
  std::set<std::pair<std::string, std::string>> held_routines_;
};

}  // namespace

std::vector<Diagnostic> CheckLogic(const Listing& listing,
                                   const LogicFacts& facts) {
  return LogicChecker(listing, facts).Run();
}

}  // namespace ladder
