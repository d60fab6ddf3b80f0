// The neutral text of one rung, as both export formats hold it
// ("XIC(Start)[XIO(Stop),XIC(Seal)]OTE(Motor);"), turned into listing lines.
#ifndef EXPORTS_RUNG_TEXT_H_
#define EXPORTS_RUNG_TEXT_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exports/listing_writer.h"
#include "ladder/listing.h"

namespace exports {

// A rung text that cannot be read; `offset` is the byte of the text where
// the fault lies.
class RungTextError : public std::runtime_error {
 public:
  RungTextError(const std::string& message, size_t offset)
      : std::runtime_error(message), offset_(offset) {}
  size_t offset() const { return offset_; }

 private:
  size_t offset_;
};

// What a rung text that is read says besides: `offset` is the byte of the
// text it is about.
struct RungTextNote {
  size_t offset = 0;
  std::string message;
};

// Writes the instructions of the rung that starts at `text` (SOR and EOR are
// the caller's) and returns the offset just past its closing ';'. Throws
// RungTextError when the text is not a rung or ends before its ';'. What
// it reads but tells of (an instruction without operands written without
// parentheses) is added to `notes`.
size_t WriteRungText(std::string_view text, ListingWriter* out,
                     std::vector<RungTextNote>* notes);

// The offset just past the ';' that ends the rung text starting at `text`:
// the first outside quoted text. npos when none does.
size_t RungTextEnd(std::string_view text);

// What the text block of a rung that cannot be read says: "rung N: why at
// column C", the place counted in characters from the rung text's first
// one that is not blank ("at line L, column C" past its first line).
std::string BrokenRungText(int number, std::string_view why,
                           std::string_view text, size_t offset);

// The neutral text of the rung whose instructions are listing lines
// `sor_line` + 1 to `eor_line` - 1 ("N: XIC(Start)[XIO(Stop)]OTE(Motor);"),
// as an export would hold it: what WriteRungText reads back into the same
// lines.
std::string RungTextOfLines(const ladder::Listing& listing, int sor_line,
                            int eor_line);

// The offset past the quoted text that opens with the quote at `start`
// (' or "), where '$' escapes the character after it: rung text and the L5K
// file around it quote alike. npos when the text ends before the quote
// closes.
size_t QuotedTextEnd(std::string_view text, size_t start);

}  // namespace exports

#endif  // EXPORTS_RUNG_TEXT_H_
