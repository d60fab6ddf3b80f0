// Listings and exports are told apart by content, not by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/program.h"

namespace exports {
namespace {

TEST(DetectFormatTest, ByTheFirstWordsOfTheFile) {
  const std::vector<std::pair<std::string, Format>> cases = {
      {"SOR\nXIC I0.0\nEOR\nEND\n", Format::kListing},
      {"", Format::kListing},
      {"//COMM \"<?xml\"\n", Format::kListing},
      {"PROGRAMS\n", Format::kListing},
      {"ROUTINE", Format::kListing},  // a block named ROUTINE, no name
      {"routine r\n", Format::kListing},
      {"<?xml version=\"1.0\"?><RSLogix5000Content/>", Format::kL5x},
      {"\xEF\xBB\xBF<?xml version=\"1.0\"?>", Format::kL5x},
      {"  \r\n<RSLogix5000Content>", Format::kL5x},
      // UTF-16 text ends at its first NUL: a listing, which check warns of.
      {std::string("\xFF\xFE<\0?\0", 6), Format::kListing},
      {"<?xml version=\"1.0\"?><html/>", Format::kL5x},  // refused on reading
      // Without a declaration: what XML lets come before the root.
      {"<!-- exported -->\n<RSLogix5000Content>", Format::kL5x},
      {"<!DOCTYPE RSLogix5000Content>\r\n<RSLogix5000Content>", Format::kL5x},
      {"<!DOCTYPE r [<!ENTITY e \"x\">]>\n<!--a--><RSLogix5000Content>",
       Format::kL5x},
      {"<?pi x?><RSLogix5000Content/>", Format::kL5x},
      {"<!-- never closed <RSLogix5000Content>", Format::kListing},
      {"<!-- x --><html/>", Format::kListing},
      {"IE_VER := 2.25;\n", Format::kL5k},
      {"IE_VER:=2.25;\n", Format::kL5k},
      {"(*****\n header \n*****)\r\nIE_VER := 2.25;", Format::kL5k},
      {"\xEF\xBB\xBF(* x *)\nCONTROLLER c (x := 1)\n", Format::kL5k},
      {"PROGRAM p\n", Format::kL5k},
      {"\tROUTINE MainRoutine\n", Format::kL5k},
      {"ADD_ON_INSTRUCTION_DEFINITION a\n", Format::kL5k},
      {"(* a comment never closed", Format::kL5k},  // refused on reading
      // A PLCopen project by the namespace its root declares, of either
      // version, default or prefixed.
      {"<?xml version=\"1.0\"?>\n<project "
       "xmlns=\"http://www.plcopen.org/xml/tc6_0201\">",
       Format::kPlcOpen},
      {"<!-- saved --><ppx:project xmlns:ppx="
       "'http://www.plcopen.org/xml/tc6_0200'/>",
       Format::kPlcOpen},
      // Refused on reading: not the root a project has.
      {"<pou xmlns=\"http://www.plcopen.org/xml/tc6_0201\"/>",
       Format::kPlcOpen},
      // The namespace named further in is not the root's.
      {"<?xml version=\"1.0\"?><RSLogix5000Content><x "
       "xmlns=\"http://www.plcopen.org/xml/tc6_0201\"/>",
       Format::kL5x},
      {"<?xml version=\"1.0\"?><project xmlns=\"http://example.com/\"/>",
       Format::kL5x},
  };
  for (const auto& [bytes, format] : cases) {
    EXPECT_EQ(DetectFormat(bytes), format) << bytes;
  }
}

TEST(DetectFormatTest, AListingReadsAsItStands) {
  const std::string listing = "SOR\r\nXIC \"a b\"\r\nEOR\r\n";
  const Program program = ReadProgram(listing, "temp.txt");
  EXPECT_EQ(program.format, Format::kListing);
  EXPECT_EQ(program.bytes, listing);
  EXPECT_TRUE(program.routines.empty());
  EXPECT_EQ(program.RoutineOfLine(1), nullptr);
  EXPECT_EQ(program.RungOfLine(1), nullptr);
}

}  // namespace
}  // namespace exports
