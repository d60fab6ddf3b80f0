// A program as the viewer shows it: a listing, read as it stands or made
// from a controller project export (L5X, L5K) or a PLCopen XML project, with
// where each routine and rung of the listing came from.
#ifndef EXPORTS_PROGRAM_H_
#define EXPORTS_PROGRAM_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ladder/annotations.h"
#include "ladder/error.h"
#include "ladder/listing.h"
#include "ladder/operands.h"

namespace exports {

enum class Format { kListing, kL5x, kL5k, kPlcOpen };

// Where one rung of the produced listing came from in the export.
struct RungOrigin {
  int sor_line = 0;  // index (from 0) of the rung's SOR line in the listing
  int number = 0;  // the rung's number in its routine, as the export numbers it
  int file_line = 0;   // the line (from 1) of the export where the rung is
  int first_line = 0;  // its comment's line, or its SOR line without one
  int eor_line = 0;    // its EOR line
};

// One routine of the export, in listing order.
struct RoutineOrigin {
  std::string program;  // the program's name (an add-on instruction: its name)
  std::string routine;  // the routine's name
  // Whose tags its logic names besides the controller's: "Program:Name" or
  // "AddOnInstruction:Name", as kProgramScope and kInstructionScope begin.
  std::string scope;
  int remark_line = 0;  // the //COMM line that names "program/routine"
  int file_line = 0;    // the line (from 1) of the export where it begins
  std::vector<RungOrigin> rungs;  // in listing order
  // What the export holds of a routine the listing shows only as a remark
  // (another language's, or protected), a line for each line or element,
  // for telling versions apart; empty for a routine that is drawn.
  std::string source;
  // Of a routine the listing shows only as a remark, what it is instead
  // ("structured text routine of 2 lines", "source-protected routine");
  // empty for a routine that is drawn.
  std::string not_shown;
  // "program/routine"; just "program" when the routine has no name (the
  // remark of a source-protected add-on instruction).
  std::string Name() const;
};

// A rung whose text cannot be read, shown in its place as a text block
// telling why ("rung 2: '[' is not closed at column 43").
struct BrokenRung {
  int line = 0;    // the listing line of that text block
  int number = 0;  // the rung's number in its routine, as the export has it
  // "FILE:LINE:COL: error: program/routine, rung N: why", at the fault.
  std::string message;
  int file_line = 0;  // the fault's line and column in the export
  int file_column = 0;
  std::string text;  // the message after the place
};

// What a reader does with a rung it cannot read: refuses the export (the
// ReadError at the rung's fault), or shows every other rung and the broken
// one as the text block of its error (Program::broken_rungs).
enum class BrokenRungs { kRefuse, kShow };

inline constexpr char kProgramScope[] = "Program:";
inline constexpr char kInstructionScope[] = "AddOnInstruction:";

struct Program {
  Format format = Format::kListing;
  // The listing's bytes: a plain listing's own bytes, or the UTF-8 listing the
  // reader made from an export.
  std::string bytes;
  std::vector<RoutineOrigin> routines;  // empty for a plain listing
  // The tags each scope declares of its own (a program's tags, an add-on
  // instruction's parameters and local tags), by the routines' `scope`;
  // names in ASCII capitals, as the controller compares them.
  std::map<std::string, std::set<std::string>, std::less<>> own_tags;
  // Of those, the add-on instructions' parameters, which their callers
  // write and read: "AddOnInstruction:Name.PARAMETER".
  std::set<std::string, std::less<>> parameters;
  // The tag each alias stands for, as the export writes it, by the alias's
  // name as ScopedTag gives it, in ASCII capitals ("START_PB",
  // "PROGRAM:LINE2.ALIAS1").
  std::map<std::string, std::string, std::less<>> aliases;
  // How a call of each add-on instruction (by its name in ASCII capitals)
  // uses its operands: its instance, read and written, then each required
  // parameter in order, read (input), written (output) or both (in-out).
  std::map<std::string, std::vector<ladder::Access>, std::less<>>
      instruction_operands;
  // The routines the controller runs without a call, its main and fault
  // routines, as the export names them, by program name as written.
  struct EntryRoutines {
    std::string main;
    std::string fault;
  };
  std::map<std::string, EntryRoutines, std::less<>> entry_routines;
  // The programs of which the export holds every routine: all of a
  // controller's, the one of a program's export; none of a routine's.
  std::vector<std::string> whole_programs;
  // The tags the export describes (or a member or bit of: "T1.DN"), and
  // the values of the BOOLs it declares constant, by the names ScopedTag
  // gives in ASCII capitals ("PROGRAM:LINE1.RUN").
  std::set<std::string, std::less<>> described_tags;
  std::map<std::string, bool, std::less<>> constant_bits;
  std::vector<std::string> warnings;  // "FILE:LINE: warning: ..." lines
  // What the export tells of its tags (descriptions, values, add-on
  // instructions' operand names), for the drawing; null for a plain
  // listing.
  std::shared_ptr<const ladder::Annotations> annotations;
  // Rungs shown as their errors (read with BrokenRungs::kShow), in listing
  // order; not part of `routines`' rungs.
  std::vector<BrokenRung> broken_rungs;
  // The file's text was cut at a NUL where it looks like UTF-16; a listing
  // made from `bytes` carries it on for the check to tell.
  bool looks_utf16 = false;
  // The routine a listing line lies in (after its remark, before the next
  // routine's), or null (always null for a plain listing).
  const RoutineOrigin* RoutineOfLine(int line) const;
  // The rung a listing line lies in (its comment, SOR to EOR), or null.
  const RungOrigin* RungOfLine(int line) const;
};

// An export that cannot be read; what() is "FILE:LINE:COL: error: ...".
class ReadError : public ladder::Error {
 public:
  // `text` alone is why; the message puts the place before it.
  ReadError(const std::string& file, int line, int column,
            std::string_view text);
  int line() const { return line_; }
  int column() const { return column_; }
  const std::string& text() const { return text_; }

 private:
  int line_;
  int column_;
  std::string text_;
};

// Tells a listing from an L5X or L5K export or a PLCopen project by content
// (the root element and its namespace), not by name.
Format DetectFormat(std::string_view bytes);
// Reads `bytes` (the file's content; `file_name` for messages).
Program ReadProgram(std::string_view bytes, const std::string& file_name,
                    BrokenRungs broken = BrokenRungs::kRefuse);
// ladder::ReadListingFile(path), then ReadProgram. Throws ladder::Error
// ("Cannot open file ...") or ReadError.
Program LoadProgram(const std::string& path,
                    BrokenRungs broken = BrokenRungs::kRefuse);

// The error box's text for the rungs of `program` shown as their errors: a
// line for each (the first ten, then how many more); empty when none.
std::string BrokenRungsText(const Program& program);

// The listing of `program`, which takes its bytes rather than copying them:
// the program holds none after.
ladder::Listing TakeListing(Program& program);
// The same, copying the bytes.
ladder::Listing ListingOf(const Program& program);

}  // namespace exports

#endif  // EXPORTS_PROGRAM_H_
