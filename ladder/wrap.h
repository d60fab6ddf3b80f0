// Text cut into lines no wider than a width, as the layout measures text.
#ifndef LADDER_WRAP_H_
#define LADDER_WRAP_H_

#include <string_view>
#include <vector>

namespace ladder {

// Cuts `utf8` into lines at most `width` pixels wide by MeasureText,
// appended to `lines` as views into `utf8`: at spaces, which a cut drops; a
// word wider than a line is cut between its characters. A text of no
// words is one line as it stands.
void WrapText(std::string_view utf8, int width,
              std::vector<std::string_view>* lines);

}  // namespace ladder

#endif  // LADDER_WRAP_H_
