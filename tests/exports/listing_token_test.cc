// Operands and comment lines written as listing tokens read back whole
// through the listing's tokeniser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/listing_writer.h"
#include "ladder/tokenizer.h"

namespace exports {
namespace {

struct Case {
  std::string text;
  std::string token;      // as written
  std::string read_back;  // as the tokeniser reads it
};

TEST(ListingTokenTest, ReadsBackThroughTheTokeniser) {
  const std::vector<Case> cases = {
      {"Motor", "Motor", "Motor"},
      {"?", "?", "?"},
      {"Tag[1,2]", "Tag[1,2]", "Tag[1,2]"},
      {"'it''s'", "'it''s'", "'it''s'"},
      {"a b", "\"a b\"", "a b"},
      {"", "\"\"", ""},
      {"\"quoted\"", "\"\"\"quoted\"\"\"", "\"quoted\""},
      // A double quote inside a token that does not begin with one is an
      // ordinary character.
      {"x\"y", "x\"y", "x\"y"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
      // A line end would cut the listing line: control characters become
      // spaces.
      {"one\ttwo\nthree", "\"one two three\"", "one two three"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87",
       "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const Case& c : cases) {
    const std::string token = ListingToken(c.text);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(ladder::Tokenize("OTE " + token + " X", ladder::Encoding::kUtf8),
              (std::vector<std::string>{"OTE", c.read_back, "X"}))
        << c.text;
  }
}

TEST(ListingTokenTest, RoutineNamesJoinWhatHasAName) {
  EXPECT_EQ(RoutineName("MainProgram", "MainRoutine"),
            "MainProgram/MainRoutine");
  EXPECT_EQ(RoutineName("Vendor_PID", ""), "Vendor_PID");
  EXPECT_EQ(RoutineName("", "Logic"), "Logic");
}

}  // namespace
}  // namespace exports
