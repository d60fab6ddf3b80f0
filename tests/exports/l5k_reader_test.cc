// The L5K reader on hand-written exports, and the files it must refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"
#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;
using exports_test::Lines;

// The same project as motor.L5X, in text: the same listing.
TEST(L5kReaderTest, WholeProjectGivesTheListingWrittenForIt) {
  const std::string file = Data("motor.L5K");
  const Program program = LoadProgram(file);
  EXPECT_EQ(program.format, Format::kL5k);
  EXPECT_EQ(program.bytes, ladder::ReadListingFile(Data("motor.txt")));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                file + ":45: warning: Vendor_PID is a source-protected add-on "
                       "instruction; shown as a remark",
                file + ":73: warning: MainProgram/Calc is a structured text "
                       "routine of 2 lines; shown as a remark"}));
  ASSERT_FALSE(program.routines.empty());
  const RoutineOrigin& main = program.routines[0];
  EXPECT_EQ(main.file_line, 62);
  ASSERT_EQ(main.rungs.size(), 4u);
  EXPECT_EQ(main.rungs[0].number, 0);
  EXPECT_EQ(main.rungs[0].file_line, 64);
  EXPECT_EQ(main.rungs[2].number, 2);
  EXPECT_EQ(main.rungs[2].file_line, 68);
}

// A tag named like a kind of routine is a tag: its declaration holds no
// logic.
TEST(L5kReaderTest, ATagNamedLikeARoutineKindIsATag) {
  std::string text = ladder::ReadListingFile(Data("motor.L5K"));
  const Program plain = ReadProgram(text, "motor.L5K");
  const size_t tags = text.find("\tTAG");
  ASSERT_NE(tags, std::string::npos);
  const size_t line_end = text.find('\n', tags);
  text.insert(line_end + 1,
              "\t\tStep_ROUTINE : DINT := 0;\n\t\tROUTINE : BOOL := 0;\n");
  const Program with_tags = ReadProgram(text, "motor.L5K");
  EXPECT_EQ(with_tags.bytes, plain.bytes);
}

// So is an alias named so, and a program named so where a task lists it.
TEST(L5kReaderTest, NamesLikeARoutineKindInAliasesAndTaskListsAreNames) {
  const std::string text =
      "CONTROLLER P ()\n"
      "\tTAG\n"
      "\t\tFill_ROUTINE OF Local:1:I.Data.0 (RADIX := Decimal);\n"
      "\tEND_TAG\n"
      "\tPROGRAM DRAIN_ROUTINE (MAIN := \"R\")\n"
      "\t\tROUTINE R\n"
      "\t\t\tN: XIC(Fill_ROUTINE)OTE(B);\n"
      "\t\tEND_ROUTINE\n"
      "\tEND_PROGRAM\n"
      "\tTASK MainTask (Type := CONTINUOUS)\n"
      "\t\t\tDRAIN_ROUTINE;\n"
      "\tEND_TASK\n"
      "\tTASK Other ()\n"
      "\t\t\tDRAIN_ROUTINE, FILL_ROUTINE;\n"
      "\tEND_TASK\n"
      "END_CONTROLLER\n";
  const Program program = ReadProgram(text, "task.L5K");
  EXPECT_EQ(program.bytes, Lines({"//COMM DRAIN_ROUTINE/R", "SOR",
                                  "XIC Fill_ROUTINE", "OTE B", "EOR", "END"}));
  EXPECT_TRUE(program.warnings.empty());
}

// Lines ended by CR alone read as lines ended by LF: the same listing, the
// same lines of the file.
TEST(L5kReaderTest, LinesEndedByCrAloneReadAlike) {
  std::string text = ladder::ReadListingFile(Data("motor.L5K"));
  std::erase(text, '\r');  // its lines end in CR LF
  const Program lf = ReadProgram(text, "motor.L5K");
  std::replace(text.begin(), text.end(), '\n', '\r');
  const Program cr = ReadProgram(text, "motor.L5K");
  EXPECT_EQ(cr.bytes, lf.bytes);
  EXPECT_EQ(cr.warnings, lf.warnings);
  ASSERT_EQ(cr.routines.size(), lf.routines.size());
  EXPECT_EQ(cr.routines[0].rungs[2].file_line, 68);
}

TEST(L5kReaderTest, BareRoutinesWithQuotedCommentsAndRungsOverLines) {
  const std::string file = Data("bare_routines.L5K");
  const Program program = LoadProgram(file);
  EXPECT_EQ(program.format, Format::kL5k);
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Filler_Valves",
                   "//LINE \"Valve 1: open below 80 $ of the level,\" "
                   "\"closed on a fault \"\"(see alarms)\"\"\"",
                   "SOR",
                   "LES Fill_Level 80.0",
                   "XIO Valve_Fault",
                   "OTE Valve_1",
                   "EOR",
                   "SOR",
                   "XIC Valve_1",
                   "BST",
                   "TON T1 ? ?",
                   "NXB",
                   "XIC T1.DN",
                   "OTE Alarm_1",
                   "BND",
                   "EOR",
                   "//LINE \"pending edit, rung type I\"",
                   "SOR",
                   "XIC New",
                   "OTE Pending",
                   "EOR",
                   "//COMM Filler_Empty",
                   "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                file + ":1: warning: Filler_Valves holds 1 rung of pending "
                       "edits; each is drawn with its rung type above it"}));
  ASSERT_EQ(program.routines[0].rungs.size(), 3u);
  EXPECT_EQ(program.routines[0].rungs[2].number, 2);
}

// Older exporters wrote the system's code page; a file that is not UTF-8
// is read as GB18030, as a listing is.
TEST(L5kReaderTest, ExportThatIsNotUtf8IsReadAsGb18030) {
  const Program program = ReadProgram(
      "PROGRAM Ofen\n\tROUTINE Main\n"
      "\t\tRC: \"\xCE\xC2\xB6\xC8 > 80 $B0C\";\n"  // 温度, then $B0 is °
      "\t\tN: GRT(Temp,80.0)MOV('\xB7\xE7\xBB\xFA',Name);\n"  // 风机
      "\tEND_ROUTINE\nEND_PROGRAM\n",
      "old.L5K");
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Ofen/Main",
                   "//LINE \"\xE6\xB8\xA9\xE5\xBA\xA6 > 80 \xC2\xB0"
                   "C\"",
                   "SOR", "GRT Temp 80.0",
                   "MOV '\xE9\xA3\x8E\xE6\x9C\xBA' Name", "EOR", "END"}));
}

// A comment may open after a statement on its line and run over lines,
// and may stand between a routine's name and its rungs; a comment's opening
// quoted in a tag's value is no comment.
TEST(L5kReaderTest, CommentsAnywhereHideWhatTheyHold) {
  const Program program = ReadProgram(
      "CONTROLLER P ()\n"
      "\tTAG\n"
      "\t\tMotor : BOOL := 0; (* old code, kept for reference:\n"
      "\t\tROUTINE Old\n\t\t\tN: OTE(x);\n\t\tEND_ROUTINE *)\n"
      "\t\tName : STRING := '(* no comment';\n"
      "\tEND_TAG\n"
      "\tPROGRAM MainProgram ()\n"
      "\t\tROUTINE Main\n"
      "\t\t\t(* it's a note (see below *)\n"
      "\t\t\tN: XIC(a)OTE(b);\n"
      "\t\tEND_ROUTINE\n"
      "\tEND_PROGRAM\n"
      "END_CONTROLLER\n",
      "c.L5K");
  EXPECT_EQ(program.bytes, Lines({"//COMM MainProgram/Main", "SOR", "XIC a",
                                  "OTE b", "EOR", "END"}));
  EXPECT_TRUE(program.warnings.empty());
}

// $00hh is $hh written with four digits and $R alone ends a line; two
// comments before a rung are both its comment; a routine of a kind the
// reader does not know is told of; a name quoted in a description is no
// name; a byte that is not UTF-8 in a file marked as UTF-8 is U+FFFD.
TEST(L5kReaderTest, EscapesCommentsAndWhatIsNotShown) {
  const Program program = ReadProgram(
      "\xEF\xBB\xBFROUTINE Main\n"
      "\tRC: \"Temp $00B0C$Rnext $B0\xB0\";\n"
      "\tRC: \"second\";\n"
      "\tN: XIC(a)OTE(b);\n"
      "END_ROUTINE\n"
      "STX_ROUTINE Calc\n\tx := 1;\nEND_STX_ROUTINE\n"
      "ENCODED_DATA (Description := \"Name := Fake\", EncodedType := "
      "ROUTINE, Name := \"Secret\")\n\tabc\nEND_ENCODED_DATA\n",
      "s.L5K");
  EXPECT_EQ(
      program.bytes,
      Lines({"//COMM Main",
             "//LINE \"Temp \xC2\xB0"
             "C\" \"next \xC2\xB0\xEF\xBF\xBD\" "
             "second",
             "SOR", "XIC a", "OTE b", "EOR",
             "//COMM \"Calc: routine of a kind not read (STX_ROUTINE) "
             "of 1 line, not shown\"",
             "//COMM \"Secret: source-protected routine, not shown\"", "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                "s.L5K:6: warning: Calc is a routine of a kind not read "
                "(STX_ROUTINE) of 1 line; shown as a remark",
                "s.L5K:9: warning: Secret is source-protected; shown as a "
                "remark"}));
}

TEST(L5kReaderTest, ACommentWithoutItsRungIsToldOf) {
  const Program program = ReadProgram(
      "ROUTINE R\n\tN: XIC(a)OTE(b);\n\tRC: \"dangling\";\nEND_ROUTINE\n",
      "r.L5K");
  EXPECT_EQ(program.bytes,
            Lines({"//COMM R", "SOR", "XIC a", "OTE b", "EOR", "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{"r.L5K:4: warning: R ends with a rung "
                                      "comment without its rung; not shown"}));
}

struct BadCase {
  const char* what;
  std::string bytes;
  std::string message;
};

TEST(L5kReaderTest, BadExportsAreRefusedWithWhereAndWhy) {
  const std::string motor = ladder::ReadListingFile(Data("motor.L5K"));
  const std::string routine = "PROGRAM Line_2\n\tROUTINE Main\n\t\tN: ";
  const std::vector<BadCase> cases = {
      {"cut in a rung", motor.substr(0, motor.find("OTE(Motor)")),
       "bad.L5K:64:38: error: MainProgram/MainRoutine, rung 0: the rung ends "
       "without ';'"},
      {"cut between sections", motor.substr(0, motor.find("\tPROGRAM")),
       "bad.L5K:55:1: error: the file is cut short: CONTROLLER has no "
       "END_CONTROLLER"},
      {"cut in a comment", "(* header\nCONTROLLER c\n",
       "bad.L5K:1:1: error: the file is cut short: a comment is not closed"},
      {"a routine without its end", routine + "XIC(a)OTE(b);\n",
       "bad.L5K:4:1: error: the file is cut short: ROUTINE Main has no "
       "END_ROUTINE"},
      {"an unclosed branch", routine + "XIC(a)[XIO(b)OTE(c);\n",
       "bad.L5K:3:12: error: Line_2/Main, rung 0: '[' is not closed"},
      {"an unclosed parenthesis",
       routine + "XIC(a)OTE(b);\n\t\tN: XIC(c)\n\t\t   OTE(d;\n",
       "bad.L5K:5:9: error: Line_2/Main, rung 1: '(' of OTE is not closed"},
      {"a bracket too many", routine + "XIC(Tbl[1]])OTE(b);\n",
       "bad.L5K:3:16: error: Line_2/Main, rung 0: ']' without '['"},
      {"a rung without ';' before the next", routine + "XIC(a)\n\t\tN: OTE(b);",
       "bad.L5K:4:4: error: Line_2/Main, rung 0: '(' expected after N"},
      {"a comment without quotes", routine + "XIC(a);\n\t\tRC: note;\n",
       "bad.L5K:4:7: error: Line_2/Main, rung 1: a rung comment is quoted "
       "text"},
      {"an unclosed comment text", routine + "XIC(a);\n\t\tRC: \"note;\n",
       "bad.L5K:4:7: error: the file is cut short: a quoted text is not "
       "closed"},
      {"something else in a routine", routine + "XIC(a);\n\t\tfoo\n",
       "bad.L5K:4:3: error: Line_2/Main: a rung (N:) or rung comment (RC:) "
       "expected"},
      {"an end without its start", "PROGRAM p\nEND_PROGRAM\nEND_PROGRAM\n",
       "bad.L5K:3:1: error: END_PROGRAM without PROGRAM"},
      // Outside every block a file holds statements ended by ';' and whole
      // blocks; bare routines may stand there too.
      {"cut between bare routines",
       "ROUTINE A\nN: XIC(a)OTE(b);\nEND_ROUTINE\nROUTI",
       "bad.L5K:4:6: error: the file is cut short: its last line is not a "
       "whole statement"},
      {"cut in the header", "IE_VER := 2.2",
       "bad.L5K:1:14: error: the file is cut short: its last line is not a "
       "whole statement"},
      {"cut in the controller's name", "IE_VER := 2.25;\nCONTRO",
       "bad.L5K:2:7: error: the file is cut short: its last line is not a "
       "whole statement"},
      {"cut after the header", "IE_VER := 2.25;\n",
       "bad.L5K:2:1: error: the file is cut short: no CONTROLLER follows "
       "IE_VER"},
      {"a fault on the first line after a byte-order mark",
       "\xEF\xBB\xBFROUTINE R N: XIC(a;\nEND_ROUTINE\n",
       "bad.L5K:1:17: error: R, rung 0: '(' of XIC is not closed"},
  };
  for (const BadCase& bad : cases) {
    try {
      ReadProgram(bad.bytes, "bad.L5K");
      ADD_FAILURE() << bad.what << " was read";
    } catch (const ReadError& error) {
      EXPECT_EQ(std::string(error.what()), bad.message) << bad.what;
    }
  }
}

// Shown rather than refused, each rung that cannot be read becomes the
// text block of its error and the reader goes on past the rung's ';';
// without a ';' to go on from, the export is still refused.
TEST(L5kReaderTest, RungsThatCannotBeReadAreShownAsTheirErrors) {
  const std::string routine = "PROGRAM Line_2\n\tROUTINE Main\n";
  const std::string bytes = routine +
                            "\t\tN: XIC(a)[XIO(b)OTE(c);\n"
                            "\t\tRC: \"Quoted ; and ( in a comment\";\n"
                            "\t\tN: MOV('x;y',z)OTE(d;\n"
                            "\t\tN: XIC(e)OTE(f);\n"
                            "\tEND_ROUTINE\nEND_PROGRAM\n";
  const Program shown = ReadProgram(bytes, "bad.L5K", BrokenRungs::kShow);
  EXPECT_EQ(shown.bytes,
            Lines({"//COMM Line_2/Main",
                   "//LINE \"rung 0: '[' is not closed at column 7\"",
                   "//LINE \"Quoted ; and ( in a comment\"",
                   "//LINE \"rung 1: '(' of OTE is not closed at column 16\"",
                   "SOR", "XIC e", "OTE f", "EOR", "END"}));
  ASSERT_EQ(shown.broken_rungs.size(), 2u);
  EXPECT_EQ(shown.broken_rungs[0].message,
            "bad.L5K:3:12: error: Line_2/Main, rung 0: '[' is not closed");
  EXPECT_EQ(shown.broken_rungs[0].line, 1);
  EXPECT_EQ(shown.broken_rungs[1].message,
            "bad.L5K:5:21: error: Line_2/Main, rung 1: '(' of OTE is not "
            "closed");
  EXPECT_EQ(shown.broken_rungs[1].line, 3);
  ASSERT_EQ(shown.routines[0].rungs.size(), 1u);
  EXPECT_EQ(shown.routines[0].rungs[0].number, 2);
  EXPECT_EQ(shown.routines[0].rungs[0].file_line, 6);

  const std::string cut =
      routine + "\t\tN: XIC(a)OTE(b);\n\t\tN: XIC(c)[OTE(d)";
  try {
    ReadProgram(cut, "bad.L5K", BrokenRungs::kShow);
    ADD_FAILURE() << "a rung without ';' was read";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "bad.L5K:4:12: error: Line_2/Main, rung 1: '[' is not closed");
  }
}

}  // namespace
}  // namespace exports
