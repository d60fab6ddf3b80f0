// The cross-reference of a listing: every tag with the lines that read or
// write it, and warnings about coils written twice and tags that are only
// read or only written.
#ifndef LADDER_XREF_H_
#define LADDER_XREF_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/check.h"
#include "ladder/listing.h"
#include "ladder/operands.h"

namespace ladder {

struct TagUse {
  int line = 0;   // listing line, from 0
  int rung = -1;  // the number the diagram shows for its rung, or -1
  Access access = Access::kRead;
  // The line's mnemonic, UTF-8, kept once by the cross-reference that
  // lists the use.
  std::string_view instruction;
};

struct TagUses {
  std::string tag;           // UTF-8
  std::vector<TagUse> uses;  // in line order
};

// Tags are compared byte for byte, each as the scope given names it (the
// name as written, without one). A member or element (`T1.DN`, `A[3]`,
// `B3:0/1`) is its own tag, but for the warnings it counts as related to the
// tag it is part of: a timer written by MOV to its preset is read through
// `T1.DN`. An element at an index that is not a number (`A[i]`) may be any
// element, so for the warnings it is a use of the whole array.
// How the findings name the rung and the line of a listing line that they
// point to. Left empty, or where `rung` answers with nothing, the rung the
// diagram numbers ("rung 3", "no rung") and the listing's line ("line 12");
// an export's reader names them as the export does.
struct PlaceNames {
  std::function<std::string(int line, int rung)> rung;
  std::function<std::string(int line)> line;
};

// What an export's reader knows of its tags and instructions beyond the
// listing; left empty, tags are as written and unknown blocks read all.
struct TagRules {
  // The tag each name stands for.
  TagScope scope;
  // Tags callers write and read (an add-on instruction's parameters), of
  // which neither is warned that it is only read or only written.
  TagTest passed;
  // An alias's target: an alias of an input or an output is one by its
  // target's name.
  TagAlias alias;
  // The operands of the blocks the export defines.
  BlockOperands blocks;
  // The scan each line runs in: a coil driven in two scans that never meet
  // is not driven twice.
  ScanOf scan;
  // Lines of one region name their tags alike (`scope` gives the same for
  // the same name), so that a name is scoped once a region; left empty,
  // each line is a region of its own.
  std::function<int(int line)> region;
};

class CrossReference {
 public:
  explicit CrossReference(const Listing& listing, const PlaceNames& names = {},
                          TagRules rules = {});

  // Sorted by tag, byte order.
  const std::vector<TagUses>& tags() const { return tags_; }
  const TagUses* Find(std::string_view tag) const;
  // The tag `written`, a tag operand of listing line `line` in the
  // listing's text, is listed as.
  std::string TagOf(const Listing& listing, int line,
                    std::string_view written) const;
  // The tags of a line's tokens and their uses, as the listing was read.
  std::vector<TagOperand> TagsOf(const Tokens& tokens) const {
    return TagsOfLine(tokens, rules_.blocks);
  }
  // In line order: a coil written by OTE in more than one rung of one scan
  // (at its first OTE in each rung after the first), a tag read and never
  // written
  // unless its name makes it an input (at its first read), a tag written and
  // never read unless its name makes it an output (at its first write).
  const std::vector<Diagnostic>& warnings() const { return warnings_; }

 private:
  TagRules rules_;
  // The mnemonics the uses' `instruction` views.
  std::shared_ptr<const std::deque<std::string>> mnemonics_;
  std::vector<TagUses> tags_;
  std::vector<Diagnostic> warnings_;
};

// "rung 3, line 12: write (OTE)": where the diagram numbers the rung, the
// listing line from 1, the access and the instruction. With `names.rung`
// (an export), the place it names instead of both, as the export numbers
// the rung: "MainProgram/Fill rung 0: write (OTE)". `member`, when not
// empty, is the member or element of the tag the use is through, told
// before the instruction: "read T.DN (XIC)".
std::string DescribeUse(const TagUse& use, const PlaceNames& names = {},
                        std::string_view member = {});

// Each tag `line` names, then its uses in the listing, one a line, in line
// order, those through its members and elements (`T.DN` of `T`) among them:
// what the window shows for the selected element, its places named by
// `names` as DescribeUse does. Empty when the line names none. So that it
// fits a screen, it tells the first kMostTagsTold tags and their first
// kMostUsesTold uses, and how many more there are.
inline constexpr size_t kMostTagsTold = 3;
inline constexpr size_t kMostUsesTold = 8;
std::string DescribeUsesOfLine(const CrossReference& xref,
                               const Listing& listing, int line,
                               const PlaceNames& names = {});

// An input by its name: an IEC input (`%I...`), `I` or `X` followed by a
// digit (`I0.0`, `X12`), an input file address (`I:1/0`), or a module tag of
// an input section (`Local:1:I.Data.0`).
bool IsInputByName(std::string_view tag);
// An output by its name: the same forms with `Q`/`Y`, `O:` and `:O`.
bool IsOutputByName(std::string_view tag);

}  // namespace ladder

#endif  // LADDER_XREF_H_
