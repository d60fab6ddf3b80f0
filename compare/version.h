// One version of a program as the comparison sees it: the listing (read as it
// stands or made from an export), cut into routines and their rungs.
//
// Routines: for an export, its routines as the reader names them
// ("Program/Routine"); for a plain listing, each //COMM line outside a rung
// starts a routine named by the remark's text, and the rungs before the first
// remark form a routine without a name. Rungs: SOR to EOR (or to the next
// SOR or END when the EOR is missing), with the //LINE lines right above the
// SOR as the rung's comment; the other lines outside rungs are the
// routine's loose lines.
#ifndef COMPARE_VERSION_H_
#define COMPARE_VERSION_H_

#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"

namespace compare {

struct Rung {
  int first_line = 0;  // the first comment line, or the SOR line
  int sor_line = 0;
  int last_line = 0;  // the EOR, or the last instruction without one
  // As the export numbers it, or the number the diagram draws at its EOR.
  int number = 0;
  // The views and spans point into their version, which keeps them where
  // they are when it moves.
  std::span<const int> comment_lines;      // //LINE lines, in order
  std::span<const int> instruction_lines;  // lines with tokens, SOR to EOR
  // The instructions, one a line, each token as the listing would write it
  // (UTF-8): the text the rungs are matched by. Spacing and quoting of the
  // file do not count.
  std::string_view text;
  // The comment's lines, one a line.
  std::string_view comment;
};

struct Routine {
  std::string name;  // "Program/Routine", the remark's text, or empty
  // What routines are matched by: the remark's text, which an export's
  // listing writes as "Program/Routine", without the note of a routine it
  // does not draw (its size), so that an export and the listing imported
  // from it agree, and a routine not drawn is the same routine whatever its
  // size.
  std::string key;
  std::string remark;    // the remark's text whole
  int remark_line = -1;  // -1 for the rungs before the first remark
  std::vector<Rung> rungs;
  // The lines outside its rungs that the diagram draws too: an instruction
  // or an EOR between rungs, a //LINE remark not right above a SOR. Their
  // text is as a rung's. END is not one: it is the program's end mark,
  // whichever routine it stands in.
  std::vector<int> loose_lines;
  std::string loose_text;
  // For an export's routine that the listing shows only as its remark
  // (another language's, or protected): what the export holds of it.
  std::string source;
};

class Version {
 public:
  // Reads the listing or export at `path`. Throws what exports::LoadProgram
  // throws.
  static Version Load(const std::string& path);
  explicit Version(exports::Program program);

  Version(Version&&) = default;
  Version& operator=(Version&&) = default;

  const ladder::Listing& listing() const { return *listing_; }
  const exports::Program& program() const { return program_; }
  const std::vector<Routine>& routines() const { return routines_; }

 private:
  void Split();

  exports::Program program_;  // its bytes are left to the listing
  // What the rungs' views and spans show, on the heap so that they stay put:
  // the listing's bytes, the texts and lines that are not a run of the
  // listing's, and 0, 1, 2, ... a line each, of which a rung whose every line
  // is an instruction takes a run.
  std::unique_ptr<ladder::Listing> listing_;
  std::unique_ptr<std::string> texts_;
  std::unique_ptr<std::vector<int>> lines_;
  std::unique_ptr<int[]> line_numbers_;
  std::vector<Routine> routines_;
};

// A version read for a comparison, or what reading it threw.
struct VersionRead {
  std::optional<Version> version;
  std::exception_ptr error;
  // The version, or what reading it threw, thrown.
  Version& Get();
};
struct VersionsRead {
  VersionRead old_read;
  VersionRead new_read;
};
// Reads and cuts into rungs the two versions a comparison needs, as
// Version::Load does, the new one on a thread of its own meanwhile.
VersionsRead ReadVersions(const std::string& old_path,
                          const std::string& new_path);

}  // namespace compare

#endif  // COMPARE_VERSION_H_
