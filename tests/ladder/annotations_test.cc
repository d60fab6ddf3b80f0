// Tag descriptions: how they are found for a line's operand, and how they
// are wrapped above their element.
#include "ladder/annotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/glyphs.h"

namespace ladder {
namespace {

// Lines 0-9 see the controller's tags only, 10-19 Program:Line1's, 20 on
// AddOnInstruction:Valve's.
Annotations Plant() {
  Annotations notes;
  notes.BeginScope(0, "");
  notes.BeginScope(10, "Program:Line1");
  notes.BeginScope(20, "AddOnInstruction:Valve");
  notes.AddDescription("", "Motor", "Conveyor motor");
  notes.AddDescription("", "motor", "a second, ignored");
  notes.AddDescription("", "Timer1", "Fill timer");
  notes.AddDescription("", "Timer1.DN", "Fill done");
  notes.AddDescription("", "Run", "The plant runs");
  notes.AddDescription("", "Local:1:I", "Input card");
  notes.AddDescription("", "Local:1:I.Data.3", "Start button");
  notes.AddDescription("Program:Line1", "Speed", "Line 1 speed");
  notes.AddDescription("AddOnInstruction:Valve", "Cmd", "Open command");
  // Line 1 has a Run of its own, without a description.
  notes.AddOwnName("Program:Line1", "RUN");
  notes.AddOwnName("Program:Line1", "SPEED");
  notes.AddAlias("", "Start_PB", "Local:1:I.Data.3");
  notes.AddAlias("Program:Line1", "Fast", "Speed");
  notes.AddValue("", "Timer1", "PRE", "5000");
  notes.Finish();
  return notes;
}

TEST(AnnotationsTest, FindsTheDescriptionAsTheLineSeesTheTag) {
  const Annotations notes = Plant();
  struct Case {
    size_t line;
    const char* operand;
    const char* description;
  };
  const Case cases[] = {
      {0, "Motor", "Conveyor motor"},
      {0, "MOTOR", "Conveyor motor"},  // any case; the first given stands
      {0, "Timer1.DN", "Fill done"},   // the member's own
      {0, "Timer1.EN", "Fill timer"},  // else its tag's
      {0, "Timer1[3]", "Fill timer"},
      {0, "Local:1:I.Data.3", "Start button"},
      {0, "Start_PB", "Start button"},  // an alias: its target's
      {0, "Speed", ""},                 // the program's, not seen here
      {12, "Speed", "Line 1 speed"},
      {12, "Fast", "Line 1 speed"},
      {12, "Motor", "Conveyor motor"},  // the controller's, seen through
      {12, "Run", ""},                  // hidden by the program's own
      {2, "Run", "The plant runs"},
      {25, "Cmd", "Open command"},
      {12, "Cmd", ""},
      {0, "2*Motor", ""},  // an expression names no one tag
      {0, "Motor+1", ""},
      {0, "?", ""},
      {0, "16#FF", ""},
      {0, "Unknown", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notes.Description(c.line, c.operand), c.description)
        << c.operand << " at line " << c.line;
  }
  EXPECT_EQ(notes.Value(0, "Timer1", "PRE"), "5000");
  EXPECT_EQ(notes.Value(12, "timer1", "PRE"), "5000");
  EXPECT_EQ(notes.Value(0, "Timer1", "ACC"), "");
  EXPECT_EQ(notes.Value(0, "Timer1.DN", "PRE"), "");
}

TEST(AnnotationsTest, ManyKeysAreFoundInTheirBuckets) {
  Annotations notes;
  notes.BeginScope(0, "");
  for (int i = 0; i < 5000; ++i) {
    notes.AddDescription("", "Tag_" + std::to_string(i),
                         "description " + std::to_string(i));
  }
  notes.Finish();
  for (int i = 0; i < 5000; i += 7) {
    EXPECT_EQ(notes.Description(0, "Tag_" + std::to_string(i)),
              "description " + std::to_string(i));
  }
  EXPECT_EQ(notes.Description(0, "Tag_5000"), "");
  EXPECT_EQ(notes.description_bytes(),
            5000 * 12 + 10 * 1 + 90 * 2 + 900 * 3 + 4000 * 4);
}

TEST(DescriptionLinesTest, WrapsAtSpacesCutsLongWordsAndEndsWithAnEllipsis) {
  const std::string ellipsis = "\xE2\x80\xA6";
  using Lines = std::vector<std::string>;
  struct Case {
    const char* text;
    int width;  // 7 pixels a letter
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"Fill done", 70, {"Fill done"}},
      {"Fill done", 63, {"Fill done"}},
      {"Fill done", 62, {"Fill", "done"}},
      {"Start push button", 42, {"Start", "push", "button"}},
      {"Conveyor 1 motor run command",
       60,
       {"Conveyor", "1 motor", "run" + ellipsis}},
      {"Extraordinarily", 42, {"Extrao", "rdinar", "ily"}},
      {"Speed setpoint\nfrom HMI", 200, {"Speed setpoint", "from HMI"}},
      {"one\ntwo\nthree\nfour", 200, {"one", "two", "three" + ellipsis}},
      {"a b c d e f g h", 21, {"a b", "c d", "e" + ellipsis}},
      {"\xE6\xB3\xB5\xE7\x94\xB5\xE6\x9C\xBA",
       28,  // 泵电机, 14 pixels each
       {"\xE6\xB3\xB5\xE7\x94\xB5", "\xE6\x9C\xBA"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescriptionLines(c.text, c.width), c.lines)
        << c.text << " in " << c.width;
  }
  // No line is wider than asked for.
  for (const std::string& line :
       DescriptionLines("A very long description of a tag that goes on", 60)) {
    EXPECT_LE(MeasureText(line).width, 60) << line;
  }
}

}  // namespace
}  // namespace ladder
