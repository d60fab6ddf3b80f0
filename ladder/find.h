// Finding text in a listing, and the scroll position that brings a line
// into view: what the window's Find, Find next and Go to commands run.
#ifndef LADDER_FIND_H_
#define LADDER_FIND_H_

#include <string_view>
#include <vector>

#include "ladder/layout.h"
#include "ladder/listing.h"

namespace ladder {

// How Find compares: by default a text matches anywhere in a token, its
// letters in either case.
struct FindOptions {
  bool whole_word = false;  // not inside a longer name: A_1 finds no A_10
  bool match_case = false;  // ASCII letters only in the case given
  friend bool operator==(const FindOptions&, const FindOptions&) = default;
};

// Whether `line` shows `text`: the tag of a contact or coil, a block's name
// or one of its operands, or the text of a remark; ASCII letters match
// regardless of case; mnemonics of contacts, coils and rung markers are not
// searched. `text` is UTF-8.
bool LineShows(const Listing& listing, size_t line, std::string_view text,
               const FindOptions& options = {});

// What of `line`'s element, laid out in `box`, shows `text` (LineShows):
// the row of a block's operand, else the whole box.
ElementBox FoundBox(const Listing& listing, size_t line, std::string_view text,
                    const ElementBox& box, const FindOptions& options = {});

// The first line after `after` (from 0, or -1 to start at the top) that
// shows `text`, wrapping round past the end; only lines [0, lines) are
// searched. -1 when none does.
int FindNext(const Listing& listing, std::string_view text, int after,
             int lines, const FindOptions& options = {});

// Every line that shows `text`, in order.
std::vector<int> FindAll(const Listing& listing, std::string_view text,
                         const FindOptions& options = {});
// Of `hits` (FindAll's), the first after line `after` among the lines
// before `lines`, wrapping round; and the last before `before`, wrapping
// round. -1 when none lies before `lines`.
int HitAfter(const std::vector<int>& hits, int after, int lines);
int HitBefore(const std::vector<int>& hits, int before, int lines);

// The scroll position (in steps of kScrollStep) that shows `box`: `scroll`
// itself when the box already lies within the picture of `height` rows,
// otherwise one that puts the box a little below the picture's top.
int ScrollToShow(const ElementBox& box, int scroll, int height);
// The same across: the steps scrolled left that show `box` in a picture
// `width` columns wide, `across` itself when it shows already, 0 when it
// shows from the left edge.
int ScrollAcrossToShow(const ElementBox& box, int across, int width);
// The scroll position that puts the rung whose SOR entry is `box` at the
// picture's top.
int ScrollToTop(const ElementBox& box);
// The line whose box tops the rung that starts at `sor_line`: the first of
// the remarks (//COMM, //LINE) right above its SOR, blank lines between
// them aside, as a printed page keeps them with the rung; else the SOR.
int RungTopLine(const Listing& listing, int sor_line);

}  // namespace ladder

#endif  // LADDER_FIND_H_
