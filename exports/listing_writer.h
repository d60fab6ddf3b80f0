// Writes the listing that draws an export, line by line, and keeps where each
// routine and rung of it came from. Both readers write through it, so the
// listing's form is decided here once.
#ifndef EXPORTS_LISTING_WRITER_H_
#define EXPORTS_LISTING_WRITER_H_

#include <string>
#include <string_view>
#include <vector>

#include "exports/program.h"

namespace exports {

// `text` as one listing token that the tokeniser reads back whole: as it
// stands when it can be, otherwise in double quotes with inner double quotes
// doubled. Control characters (a line end would cut the line) become spaces.
std::string ListingToken(std::string_view text);
// "program/routine", or whichever of them has a name.
std::string RoutineName(std::string_view program, std::string_view routine);
void AppendToken(std::string_view text, std::string* out);
// What a routine's remark names it by: the name before the note of a routine
// not drawn ("Main/Calc" of "Main/Calc: structured text routine of 2 lines,
// not shown", whose size changes with its text), the whole remark else.
std::string_view RoutineKey(std::string_view remark);

class ListingWriter {
 public:
  // The routines written name their scope after the program or add-on
  // instruction they belong to, with `scope_kind` (kProgramScope or
  // kInstructionScope) before it.
  explicit ListingWriter(std::string_view scope_kind = kProgramScope)
      : scope_kind_(scope_kind) {}

  // A tag `owner` (a program, an add-on instruction) declares of its own.
  void OwnTag(std::string_view owner, std::string_view tag);
  // An alias `owner` (none: the controller) declares, for `target`.
  void Alias(std::string_view owner, std::string_view name,
             std::string_view target);
  // A parameter of the add-on instruction `owner`, in the order declared:
  // `usage` as the export writes it (Input, Output, InOut); a required one
  // (an in-out one always) is an operand of its calls.
  void Parameter(std::string_view owner, std::string_view name,
                 std::string_view usage, bool required);
  // The description `owner` (none: the controller) gives `name`: a tag, an
  // alias, a parameter, or a member or bit of a tag written after it
  // ("Timer1.DN").
  void Description(std::string_view owner, std::string_view name,
                   std::string_view text);
  // The value `owner`'s tag `name` holds in member `member` ("PRE").
  void Value(std::string_view owner, std::string_view name,
             std::string_view member, std::string_view value);
  // Starts a routine: its origin, and the remark "program/routine" unless
  // `remark` gives the remark's text.
  // `file_line` is where it begins in the export.
  void BeginRoutine(std::string_view program, std::string_view routine,
                    int file_line);
  void BeginRoutine(std::string_view program, std::string_view routine,
                    int file_line, std::string_view remark);
  // A routine whose logic is not drawn (another language, or protected):
  // one remark "program/routine: `what`, not shown"; `source` is what the
  // export holds of it.
  void RoutineNotShown(std::string_view program, std::string_view routine,
                       int file_line, std::string_view what,
                       std::string source);
  // A rung comment: one //LINE line, one token a comment line. Written
  // before the rung's BeginRung.
  void Comment(std::string_view text);
  void BeginRung(int number, int file_line);
  // One instruction line: the mnemonic, then each operand as a token.
  void Instruction(std::string_view mnemonic,
                   const std::vector<std::string_view>& operands);
  // A line of its own: BST, NXB, BND.
  void Marker(std::string_view mnemonic);
  void EndRung();
  void End();

  // Where the writer stands: a rung begun here that turns out unreadable is
  // taken back to it.
  struct Mark {
    size_t bytes = 0;
    int lines = 0;
    size_t rungs = 0;
  };
  Mark Here() const;
  // Takes back what was written since `mark` (a rung begun there, not its
  // comment) and writes in its place one text block, `text`; `broken` is
  // kept with its line set.
  void BrokenRung(const Mark& mark, std::string_view text,
                  exports::BrokenRung broken);

  // Moves what `other` wrote after what this one wrote.
  void Append(ListingWriter&& other);

  int lines() const { return lines_; }
  // The listing's bytes and origins; the writer is spent.
  void MoveInto(Program* program);

 private:
  void Line(std::string_view text);

  std::string scope_kind_;
  std::string bytes_;
  int lines_ = 0;
  std::vector<RoutineOrigin> routines_;
  std::map<std::string, std::set<std::string>, std::less<>> own_tags_;
  std::set<std::string, std::less<>> parameters_;
  std::map<std::string, std::string, std::less<>> aliases_;
  std::map<std::string, std::vector<ladder::Access>, std::less<>>
      instruction_operands_;
  std::vector<exports::BrokenRung> broken_;
  // What the drawing is told of the tags, by scope ("" the controller's).
  struct Note {
    std::string scope;
    std::string name;
    std::string member;  // of a value
    std::string text;
  };
  std::vector<Note> descriptions_;
  std::vector<Note> values_;
  std::vector<Note> alias_targets_;  // text: the target
  // Each add-on instruction's operand names, instance first.
  std::map<std::string, std::vector<std::string>> operand_names_;
  std::string Scope(std::string_view owner) const;
  int comment_line_ = -1;  // of the comment written for the next rung
};

}  // namespace exports

#endif  // EXPORTS_LISTING_WRITER_H_
