// Text wrapped at a width as the layout measures it: 7 pixels a byte of
// ASCII, 14 a Chinese character.
#include "ladder/wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ladder {
namespace {

std::vector<std::string> Wrapped(std::string_view text, int width) {
  std::vector<std::string_view> lines;
  WrapText(text, width, &lines);
  return std::vector<std::string>(lines.begin(), lines.end());
}

TEST(WrapTextTest, CutsAtSpacesAndWordsWiderThanALine) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      // Fits as it stands: one line, spaces and all.
      {"open valve", 70, {"open valve"}},
      {"", 70, {""}},
      {"   ", 7, {"   "}},
      // 35 pixels a line: five bytes.
      {"open the valve", 35, {"open", "the", "valve"}},
      // Two words fit in 10 bytes, the space between them counted.
      {"ab cd ef gh", 35, {"ab cd", "ef gh"}},
      // Runs of spaces at a cut go; within a line they stay.
      {"ab  cd     ef", 42, {"ab  cd", "ef"}},
      // A word wider than a line is cut between characters, and what is
      // left of it may take the next word.
      {"abcdefghij k", 28, {"abcd", "efgh", "ij k"}},
      // A Chinese character takes 14 pixels and is never split.
      {"水位高 报警", 28, {"水位", "高", "报警"}},
      {"水位高报警", 35, {"水位", "高报", "警"}},
      // Leading spaces before the first word go once the text is cut.
      {"  open the valve", 35, {"open", "the", "valve"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wrapped(c.text, c.width), c.lines)
        << '"' << c.text << "\" at " << c.width;
  }
}

}  // namespace
}  // namespace ladder
