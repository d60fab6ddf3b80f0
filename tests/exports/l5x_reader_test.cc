// The L5X reader on hand-written exports: a whole project, one program, one
// routine, one rung, one add-on instruction, and the files it must refuse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"
#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;
using exports_test::Lines;

TEST(L5xReaderTest, WholeProjectGivesTheListingWrittenForIt) {
  const Program program = LoadProgram(Data("motor.L5X"));
  EXPECT_EQ(program.format, Format::kL5x);
  EXPECT_EQ(program.bytes, ladder::ReadListingFile(Data("motor.txt")));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                Data("motor.L5X") +
                    ":43: warning: Vendor_PID is a source-protected add-on "
                    "instruction; shown as a remark",
                Data("motor.L5X") +
                    ":92: warning: MainProgram/Calc is a structured text "
                    "routine of 2 lines; shown as a remark"}));
}

// Every routine and rung knows its place in the listing and in the export.
TEST(L5xReaderTest, OriginsPointAtTheirLines) {
  const Program program = LoadProgram(Data("motor.L5X"));
  const ladder::Listing listing = ladder::Listing::FromBytes(program.bytes);
  std::vector<std::string> names;
  for (const RoutineOrigin& routine : program.routines) {
    names.push_back(routine.Name());
    EXPECT_EQ(listing.line(routine.remark_line).substr(0, 7), "//COMM ");
    for (const RungOrigin& rung : routine.rungs) {
      EXPECT_EQ(listing.line(rung.sor_line), "SOR");
      EXPECT_EQ(listing.line(rung.eor_line), "EOR");
      EXPECT_EQ(program.RungOfLine(rung.first_line), &rung);
      EXPECT_EQ(program.RungOfLine(rung.eor_line), &rung);
      EXPECT_EQ(program.RoutineOfLine(rung.sor_line), &routine);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "MainProgram/MainRoutine", "MainProgram/Calc",
                       "MainProgram/Empty", "Seal_In/Logic", "Seal_In/Prescan",
                       "Seal_In/EnableInFalse", "Vendor_PID"}));
  // Rungs in Number order, whatever the order in the file.
  const RoutineOrigin& main = program.routines[0];
  ASSERT_EQ(main.rungs.size(), 4u);
  EXPECT_EQ(main.rungs[0].number, 0);
  EXPECT_EQ(main.rungs[0].file_line, 72);
  EXPECT_EQ(main.rungs[0].first_line, 1);  // its comment
  EXPECT_EQ(main.rungs[1].number, 1);
  EXPECT_EQ(main.rungs[1].file_line, 63);
  EXPECT_EQ(main.rungs[3].number, 3);
  EXPECT_EQ(main.file_line, 61);
  // The remark of the next routine and the END belong to no rung.
  EXPECT_EQ(program.RungOfLine(main.rungs[3].eor_line + 1), nullptr);
  EXPECT_EQ(program.RoutineOfLine(static_cast<int>(listing.size()) - 1)->Name(),
            "Vendor_PID");
}

TEST(L5xReaderTest, ExportOfOneRungWithByteOrderMarkAndEscapedText) {
  const Program program = LoadProgram(Data("one_rung.L5X"));
  // The comment is the first of its languages; the text had no CDATA.
  EXPECT_EQ(program.bytes, Lines({"//COMM Filler/Valves",
                                  "//LINE \"Open the valve below 80 %\"", "SOR",
                                  "LES Fill_Level 80.0", "XIO Valve_Fault",
                                  "OTE Valve_\"Main\"", "EOR", "END"}));
  ASSERT_EQ(program.routines.size(), 1u);
  ASSERT_EQ(program.routines[0].rungs.size(), 1u);
  EXPECT_EQ(program.routines[0].rungs[0].number, 7);
  EXPECT_TRUE(program.warnings.empty());
}

TEST(L5xReaderTest, ExportOfOneAddOnInstructionWithItsScanModeRoutines) {
  const Program program = LoadProgram(Data("aoi.L5X"));
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Valve_Ctl/Logic", "SOR", "XIC Open_Cmd",
                   "TON Travel ? ?", "BST", "XIC Travel.DN", "OTE Fault", "NXB",
                   "XIO Travel.DN", "OTE Moving", "BND", "EOR",
                   "//COMM Valve_Ctl/Prescan", "SOR", "RES Travel", "EOR",
                   "//COMM \"Valve_Ctl/Postscan: structured text routine of 1 "
                   "line, not shown\"",
                   "//COMM Valve_Ctl/EnableInFalse", "END"}));
}

TEST(L5xReaderTest, ExportOfOneProgramTellsWhatItLeavesOut) {
  const std::string file = Data("one_program.L5X");
  const Program program = LoadProgram(file);
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Conveyor/Main",
                   "SOR",
                   "JSR Jam 0",
                   "JSR Sort 0",
                   "EOR",
                   "//COMM Conveyor/Jam",
                   "SOR",
                   "XIC Eye_1",
                   "XIC Eye_2",
                   "TON Jam_Timer 2000 0",
                   "XIC Jam_Timer.DN",
                   "OTL Jam",
                   "EOR",
                   "//LINE \"pending edit, rung type I\"",
                   "SOR",
                   "XIC Reset",
                   "OTU Jam",
                   "EOR",
                   "//COMM \"Conveyor/Sort: function block diagram routine of "
                   "2 sheets, not shown\"",
                   "//COMM \"Conveyor/Steps: sequential function chart routine "
                   "of 2 steps, not shown\"",
                   "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                file + ":16: warning: Conveyor/Jam holds 1 rung of pending "
                       "edits; each is drawn with its rung type above it",
                file + ":30: warning: Conveyor/Sort is a function block "
                       "diagram routine of 2 sheets; shown as a remark",
                file + ":36: warning: Conveyor/Steps is a sequential function "
                       "chart routine of 2 steps; shown as a remark"}));
}

// A rung's text as an export of one routine holds it.
std::string RoutineExport(const std::string& rung_text) {
  return "<?xml version=\"1.0\"?>\n"
         "<RSLogix5000Content TargetType=\"Routine\"><Controller>\n"
         "<Programs><Program Name=\"Line 2\"><Routines>\n"
         "<Routine Name=\"Main\"><RLLContent>\n"
         "<Rung Number=\"0\"><Text><![CDATA[XIC(a)OTE(b);]]></Text></Rung>\n"
         "<Rung Number=\"1\"><Text><![CDATA[" +
         rung_text +
         "]]></Text></Rung>\n"
         "</RLLContent></Routine></Routines></Program></Programs>"
         "</Controller></RSLogix5000Content>\n";
}

TEST(L5xReaderTest, RungWithoutTextIsAnEmptyRung) {
  for (const std::string text : {"", "  ", ";", " ; "}) {
    EXPECT_EQ(ReadProgram(RoutineExport(text), "r.L5X").bytes,
              Lines({"//COMM \"Line 2/Main\"", "SOR", "XIC a", "OTE b", "EOR",
                     "SOR", "EOR", "END"}))
        << text;
  }
}

TEST(L5xReaderTest, RoutineWithoutTypeHoldingRungsIsLadder) {
  const Program program = ReadProgram(RoutineExport("XIO(c)OTE(d);"), "r.L5X");
  EXPECT_EQ(program.bytes,
            Lines({"//COMM \"Line 2/Main\"", "SOR", "XIC a", "OTE b", "EOR",
                   "SOR", "XIO c", "OTE d", "EOR", "END"}));
}

// The listing a reader makes is UTF-8 whatever it holds: «» alone would be
// judged GB2312 (芦, 禄) were the listing's bytes judged as a file's are.
// Both formats' readers are checked here, since they share the listing.
TEST(ReadListingTest, ListingOfAnExportIsUtf8) {
  const std::string text =
      "MOV('\xC2\xAB"
      "Start\xC2\xBB',Name)";
  for (const auto& [bytes, name] :
       {std::pair<std::string, const char*>{RoutineExport(text + ";"), "r.L5X"},
        // The file is UTF-8 by its other text, which the listing leaves out.
        {"(* Gr\xC3\xB6\xC3\x9F"
         "e *)\nROUTINE Main\n\tN: " +
             text + ";\nEND_ROUTINE\n",
         "r.L5K"}}) {
    Program program = ReadProgram(bytes, name);
    const ladder::Listing listing = TakeListing(program);
    ASSERT_EQ(listing.encoding(), ladder::Encoding::kUtf8) << name;
    bool found = false;
    for (size_t i = 0; i < listing.size(); ++i) {
      found = found || listing.ToUtf8(listing.line(i)) ==
                           "MOV '\xC2\xAB"
                           "Start\xC2\xBB' Name";
    }
    EXPECT_TRUE(found) << name;
  }
}

// Some exporters put programs under their task, and a protected routine is
// encoded data in place of its logic.
TEST(L5xReaderTest, ProgramsUnderTasksAndProtectedRoutines) {
  const Program program = ReadProgram(
      "<?xml version=\"1.0\"?>\n"
      "<RSLogix5000Content TargetType=\"Program\"><Controller "
      "Use=\"Context\">\n"
      "<Tasks Use=\"Context\"><Task Name=\"MainTask\">\n"
      "<Programs Use=\"Context\"><Program Name=\"Main\"><Routines>\n"
      "<Routine Name=\"R1\" Type=\"RLL\"><RLLContent><Rung Number=\"0\">"
      "<Text><![CDATA[XIC(a)OTE(b);]]></Text></Rung></RLLContent></Routine>\n"
      "<EncodedData EncodedType=\"Routine\" Name=\"Secret\" Type=\"RLL\">"
      "QUJD</EncodedData>\n"
      "</Routines></Program></Programs></Task></Tasks>\n"
      "</Controller></RSLogix5000Content>\n",
      "tasks.L5X");
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Main/R1", "SOR", "XIC a", "OTE b", "EOR",
                   "//COMM \"Main/Secret: source-protected routine, not "
                   "shown\"",
                   "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{"tasks.L5X:6: warning: Main/Secret is "
                                      "source-protected; shown as a remark"}));
}

// A comment's markup nested far deeper than any export's is read for its
// text alone, without one level of the call stack a level of the markup.
TEST(L5xReaderTest, CommentNestedDeepIsReadForItsText) {
  constexpr int kDepth = 200000;
  std::string nested;
  for (int i = 0; i < kDepth; ++i) nested += "<b>";
  nested += "Jam &amp; stop";
  for (int i = 0; i < kDepth; ++i) nested += "</b>";
  const std::string bytes =
      "<?xml version=\"1.0\"?>\n"
      "<RSLogix5000Content TargetType=\"Routine\"><Controller>\n"
      "<Programs><Program Name=\"Line\"><Routines>\n"
      "<Routine Name=\"Main\"><RLLContent>\n"
      "<Rung Number=\"0\"><Comment><LocalizedComment Lang=\"en\">" +
      nested +
      "</LocalizedComment></Comment><Text>XIC(a)OTE(b);</Text></Rung>\n"
      "</RLLContent></Routine></Routines></Program></Programs>"
      "</Controller></RSLogix5000Content>\n";
  EXPECT_EQ(ReadProgram(bytes, "deep.L5X").bytes,
            Lines({"//COMM Line/Main", "//LINE \"Jam & stop\"", "SOR", "XIC a",
                   "OTE b", "EOR", "END"}));
}

// The line ends and indentation around a comment's CDATA lay the file out:
// they are no part of the comment, however the file is indented, and a
// pending edit's comment follows its type without a blank line.
TEST(L5xReaderTest, WhiteSpaceAroundACommentsCdataIsNoPartOfIt) {
  const auto rungs = [](const std::string& rungs) {
    return "<?xml version=\"1.0\"?>\n"
           "<RSLogix5000Content TargetType=\"Routine\"><Controller>\n"
           "<Programs><Program Name=\"Line\"><Routines>\n"
           "<Routine Name=\"Main\"><RLLContent>\n" +
           rungs +
           "</RLLContent></Routine></Routines></Program></Programs>"
           "</Controller></RSLogix5000Content>\n";
  };
  const std::string expected =
      Lines({"//COMM Line/Main", "//LINE c1", "SOR", "XIC a", "EOR",
             "//LINE \"pending edit, rung type D\" \"deleted one\"", "SOR",
             "XIC b", "EOR", "//LINE \"two lines\" \"  kept indented\"", "SOR",
             "XIC c", "EOR", "END"});
  const std::string tight = rungs(
      "<Rung Number=\"0\"><Comment><![CDATA[c1]]></Comment>"
      "<Text><![CDATA[XIC(a);]]></Text></Rung>\n"
      "<Rung Number=\"1\" Type=\"D\"><Comment><![CDATA[deleted one]]>"
      "</Comment><Text><![CDATA[XIC(b);]]></Text></Rung>\n"
      "<Rung Number=\"2\"><Comment><![CDATA[two lines\n  kept indented]]>"
      "</Comment><Text><![CDATA[XIC(c);]]></Text></Rung>\n");
  const std::string laid_out = rungs(
      "    <Rung Number=\"0\">\n      <Comment>\n        <![CDATA[c1]]>\n"
      "      </Comment>\n      <Text>\n<![CDATA[XIC(a);]]>\n</Text>\n"
      "    </Rung>\n"
      "<Rung Number=\"1\" Type=\"D\">\n<Comment>\n<![CDATA[deleted one]]>\n"
      "</Comment>\n<Text>\n<![CDATA[XIC(b);]]>\n</Text>\n</Rung>\n"
      "<Rung Number=\"2\"><Comment>\n\t<LocalizedComment Lang=\"en-US\">\n"
      "\t\t<![CDATA[two lines\n  kept indented]]>\n\t</LocalizedComment>\n"
      "</Comment><Text><![CDATA[XIC(c);]]></Text></Rung>\n");
  EXPECT_EQ(ReadProgram(tight, "tight.L5X").bytes, expected);
  EXPECT_EQ(ReadProgram(laid_out, "laid_out.L5X").bytes, expected);
}

// Reading an element's attributes takes time growing with the square of
// their number: an element of more than any export's is refused before the
// reading starts. Signs in quoted values, comments and rung text are no
// attributes.
TEST(L5xReaderTest, ElementsOfTooManyAttributesAreRefused) {
  const auto rung_of = [](int attributes) {
    std::string rung = "<Rung Number=\"1\"";
    for (int i = 0; i < attributes; ++i) {
      rung += " a" + std::to_string(i) + (i % 2 ? "='x=>y'" : "=\"=\"");
    }
    return rung + ">";
  };
  const std::string signs(1000, '=');
  const auto export_of = [&](int attributes) {
    std::string bytes = RoutineExport("GEQ(a,b)OTE(c);");
    bytes.replace(bytes.find("<Rung Number=\"1\">"), 17,
                  "<!-- " + signs + " -->" + rung_of(attributes));
    return bytes.replace(bytes.find("GEQ(a,b)"), 0, "EQU(" + signs + ")");
  };
  EXPECT_NO_THROW(ReadProgram(export_of(255), "many.L5X"));
  try {
    ReadProgram(export_of(256), "many.L5X");
    ADD_FAILURE() << "257 attributes were read";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "many.L5X:6:1010: error: an element with more than 256 "
              "attributes, more than an export holds");
  }
}

struct BadCase {
  const char* what;
  std::string bytes;
  std::string message;
};

TEST(L5xReaderTest, BadExportsAreRefusedWithWhereAndWhy) {
  const std::string cut = ladder::ReadListingFile(Data("motor.L5X"));
  const std::vector<BadCase> cases = {
      {"another XML document", "<?xml version=\"1.0\"?>\n  <Project/>\n",
       "bad.L5X:2:3: error: not a controller export: the document is "
       "<Project>, not <RSLogix5000Content>"},
      {"a declaration only", "<?xml version=\"1.0\"?>",
       "bad.L5X:1:22: error: the file is cut short: Premature end of "
       "document."},
      {"mismatched tags",
       "<?xml version=\"1.0\"?>\n<RSLogix5000Content>\n<Controller>\n"
       "</RSLogix5000Content>",
       "bad.L5X:4:22: error: broken XML: Opening and ending tag mismatch."},
      {"an attribute twice",
       "<?xml version=\"1.0\"?>\n<RSLogix5000Content><Controller a=\"1\" "
       "a=\"2\"/></RSLogix5000Content>",
       "bad.L5X:2:46: error: broken XML: Attribute 'a' redefined."},
      {"a file cut in a rung", cut.substr(0, cut.find("OTE(Motor)")),
       "bad.L5X:77:41: error: the file is cut short: Premature end of "
       "document."},
      {"an unclosed branch", RoutineExport("XIC(a)[XIO(b)OTE(c);"),
       "bad.L5X:6:39: error: Line 2/Main, rung 1: '[' is not closed"},
      {"an unclosed parenthesis", RoutineExport("XIC(a)\nOTE(c;"),
       "bad.L5X:7:4: error: Line 2/Main, rung 1: '(' of OTE is not closed"},
      {"text after the rung", RoutineExport("XIC(a)OTE(c); XIC(d)"),
       "bad.L5X:6:47: error: Line 2/Main, rung 1: text after the rung's ';'"},
      {"an element in the text",
       RoutineExport("]]><b>XIC(a)OTE(c);</b><![CDATA["),
       "bad.L5X:6:39: error: a rung's <Text> holds an element <b>; its text "
       "must be text alone"},
      {"no ';'", RoutineExport("XIC(a)OTE(c)"),
       "bad.L5X:6:45: error: Line 2/Main, rung 1: the rung ends without ';'"},
      // Saved in Latin-1: the reader itself would blame the declaration.
      {"a byte not UTF-8", RoutineExport("XIC(a)OTE(c);]]><![CDATA[\xB0"),
       "bad.L5X:6:58: error: the file is not UTF-8 here, which XML takes a "
       "file that declares no encoding to be"},
      {"a byte not UTF-8, declared",
       "<?xml version=\"1.0\" encoding='utf-8'?>\n<RSLogix5000Content>\n"
       "<Controller Name=\"K\xF6ln\"/></RSLogix5000Content>",
       "bad.L5X:3:20: error: the file is not UTF-8 here, though its XML "
       "declaration says it is"},
  };
  for (const BadCase& bad : cases) {
    try {
      ReadProgram(bad.bytes, "bad.L5X");
      ADD_FAILURE() << bad.what << " was read";
    } catch (const ReadError& error) {
      EXPECT_EQ(std::string(error.what()), bad.message) << bad.what;
    }
  }
}

// Shown rather than refused, a rung that cannot be read becomes the text
// block of its error, in its place, under its comment; the export's other
// rungs are read as ever, and the error is kept as it would be thrown.
TEST(L5xReaderTest, RungsThatCannotBeReadAreShownAsTheirErrors) {
  struct Case {
    const char* what;
    std::string rung_text;
    std::string block;    // the listing line in the rung's place
    std::string message;  // the error kept
  };
  const std::vector<Case> cases = {
      {"an unclosed branch", "XIC(a)[XIO(b)OTE(c);",
       "//LINE \"rung 1: '[' is not closed at column 7\"",
       "bad.L5X:6:65: error: Line 2/Main, rung 1: '[' is not closed"},
      {"on its second line", "XIC(a)\nOTE(c;",
       "//LINE \"rung 1: '(' of OTE is not closed at line 2, column 4\"",
       "bad.L5X:7:4: error: Line 2/Main, rung 1: '(' of OTE is not closed"},
      {"text after the rung", "XIC(a)OTE(c); XIC(d)",
       "//LINE \"rung 1: text after the rung's ';' at column 15\"",
       "bad.L5X:6:73: error: Line 2/Main, rung 1: text after the rung's ';'"},
      {"no ';'", "  XIC(a)OTE(c)",
       "//LINE \"rung 1: the rung ends without ';' at column 13\"",
       "bad.L5X:6:73: error: Line 2/Main, rung 1: the rung ends without ';'"},
  };
  for (const Case& c : cases) {
    // A third rung after the broken one, with a comment on the broken one.
    std::string bytes = RoutineExport(c.rung_text);
    const std::string second = "<Rung Number=\"1\">";
    bytes.replace(bytes.find(second), second.size(),
                  second + "<Comment>Seal in</Comment>");
    const std::string end = "</RLLContent>";
    bytes.insert(bytes.find(end),
                 "<Rung Number=\"2\"><Text>XIC(e)OTE(f);</Text></Rung>\n");
    const Program shown = ReadProgram(bytes, "bad.L5X", BrokenRungs::kShow);
    EXPECT_EQ(shown.bytes, Lines({"//COMM \"Line 2/Main\"", "SOR", "XIC a",
                                  "OTE b", "EOR", "//LINE \"Seal in\"", c.block,
                                  "SOR", "XIC e", "OTE f", "EOR", "END"}))
        << c.what;
    ASSERT_EQ(shown.broken_rungs.size(), 1u) << c.what;
    const BrokenRung& broken = shown.broken_rungs[0];
    EXPECT_EQ(broken.line, 6) << c.what;
    EXPECT_EQ(broken.number, 1) << c.what;
    EXPECT_EQ(broken.message, c.message) << c.what;
    // Neither the comment nor the block belongs to a rung; the rungs
    // around them keep their numbers.
    ASSERT_EQ(shown.routines.size(), 1u);
    const std::vector<RungOrigin>& rungs = shown.routines[0].rungs;
    ASSERT_EQ(rungs.size(), 2u) << c.what;
    EXPECT_EQ(rungs[1].number, 2);
    EXPECT_EQ(rungs[1].sor_line, 7);
    EXPECT_EQ(rungs[1].first_line, 7);
    EXPECT_EQ(shown.RungOfLine(5), nullptr);
    // Refused, the export is refused with that very error.
    try {
      ReadProgram(bytes, "bad.L5X");
      ADD_FAILURE() << c.what << " was read";
    } catch (const ReadError& error) {
      EXPECT_EQ(error.what(), broken.message) << c.what;
      EXPECT_EQ(error.line(), broken.file_line);
      EXPECT_EQ(error.column(), broken.file_column);
      EXPECT_EQ(error.text(), broken.text);
    }
  }
}

}  // namespace
}  // namespace exports
