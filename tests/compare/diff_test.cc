// Hand-written pairs of versions, one for each kind of change, and what the
// comparison must report for them.
#include "compare/diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/report.h"
#include "compare/version.h"
#include "exports/program.h"
#include "ladder/listing.h"
#include "ladder/text_codec.h"
#include "tests/exports/export_files.h"

namespace compare {
namespace {

Version FromText(const std::string& bytes, const std::string& name) {
  return Version(exports::ReadProgram(bytes, name));
}

std::string Report(const std::string& old_text, const std::string& new_text) {
  const Version a = FromText(old_text, "old.txt");
  const Version b = FromText(new_text, "new.txt");
  return TextReport(ListChanges(CompareVersions(a, b)));
}

std::string Replace(std::string text, const std::string& from,
                    const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Rungs 0, 1 and 2 of the routine "Pumps".
constexpr char kBase[] =
    "//COMM Pumps\n"
    "//LINE \"Start the pump\"\n"
    "SOR\n"
    "XIC Start\n"
    "XIO Stop\n"
    "OTE Pump\n"
    "EOR\n"
    "SOR\n"
    "XIC Pump\n"
    "TON T1 1000 0\n"
    "EOR\n"
    "SOR\n"
    "XIC T1.DN\n"
    "OTE Lamp\n"
    "EOR\n"
    "END\n";

TEST(DiffTest, EachKindOfChange) {
  struct Case {
    const char* what;
    std::string new_text;
    std::string report;
    bool reversed = false;  // new_text is the old version
  };
  const std::string base = kBase;
  const Case cases[] = {
      {"insert",
       Replace(base, "SOR\nXIC Pump\n",
               "SOR\nXIC Alarm\nOTE Horn\nEOR\nSOR\nXIC Pump\n"),
       "added \"Pumps\" new 1\n"
       "    + XIC Alarm\n"
       "    + OTE Horn\n"
       "0 changed, 1 added, 0 removed rungs\n"},
      {"delete", Replace(base, "SOR\nXIC Pump\nTON T1 1000 0\nEOR\n", ""),
       "removed \"Pumps\" old 1\n"
       "    - XIC Pump\n"
       "    - TON T1 1000 0\n"
       "0 changed, 0 added, 1 removed rungs\n"},
      {"operand changed", Replace(base, "XIO Stop", "XIO Halt"),
       "changed \"Pumps\" old 0 new 0\n"
       "    - XIO Stop\n"
       "    + XIO Halt\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {"block operand changed", Replace(base, "TON T1 1000 0", "TON T1 2000 0"),
       "changed \"Pumps\" old 1 new 1\n"
       "    - TON T1 1000 0\n"
       "    + TON T1 2000 0\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {"instruction changed", Replace(base, "OTE Lamp", "OTL Lamp"),
       "changed \"Pumps\" old 2 new 2\n"
       "    - OTE Lamp\n"
       "    + OTL Lamp\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {"branch added",
       Replace(base, "XIC T1.DN\n", "BST\nXIC T1.DN\nNXB\nXIC Test\nBND\n"),
       "changed \"Pumps\" old 2 new 2\n"
       "    + BST\n"
       "    + NXB\n"
       "    + XIC Test\n"
       "    + BND\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {"comment changed",
       Replace(base, "\"Start the pump\"", "\"Start the main pump\""),
       "changed \"Pumps\" old 0 new 0\n"
       "    comment: \"Start the pump\" -> \"Start the main pump\"\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      // Unquoted, each word of the remark is a line of its own.
      {"comment split into lines",
       Replace(base, "\"Start the pump\"", "Start the pump"),
       "changed \"Pumps\" old 0 new 0\n"
       "    comment: \"Start the pump\" -> \"Start\\nthe\\npump\"\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {"routine added",
       Replace(base, "END\n",
               "//COMM Alarms\nSOR\nXIC Fault\nOTE Horn\nEOR\nEND\n"),
       "added \"Alarms\"\n"
       "    routine added, 1 rung\n"
       "0 changed, 0 added, 0 removed rungs; 1 added, 0 removed routines\n"},
      {"routine removed",
       Replace(base, "//COMM Pumps\n",
               "//COMM Old\nSOR\nXIC A\nEOR\n//COMM Pumps\n"),
       "removed \"Old\"\n"
       "    routine removed, 1 rung\n"
       "0 changed, 0 added, 0 removed rungs; 0 added, 1 removed routines\n",
       true},
      // Spacing, tabs and needless quotes are not changes.
      {"same",
       Replace(Replace(base, "XIC Start", "XIC\t \"Start\""), "TON T1 1000 0",
               "TON  T1   1000 0"),
       ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.reversed ? Report(c.new_text, base) : Report(base, c.new_text),
              c.report)
        << c.what;
  }
}

TEST(DiffTest, SameProgramsAreSame) {
  const Version a = FromText(kBase, "a.txt");
  const Version b = FromText(kBase, "b.txt");
  const ProgramDiff diff = CompareVersions(a, b);
  EXPECT_TRUE(diff.same());
  EXPECT_TRUE(ListChanges(diff).empty());
}

// A long routine of distinct rungs; rung k reads I<k> and drives Q<k>.
std::string LongRoutine(int rungs, int inserted_before, int changed) {
  std::string text = "//COMM Line\n";
  for (int k = 0; k < rungs; ++k) {
    if (k == inserted_before) text += "SOR\nXIC New\nOTE NewOut\nEOR\n";
    text += "SOR\nXIC I" + std::to_string(k) + "\n";
    text += k == changed ? "XIO Interlock\n" : "";
    text += "OTE Q" + std::to_string(k) + "\nEOR\n";
  }
  return text + "END\n";
}

TEST(DiffTest, InsertionNearTheTopLeavesTheRestMatched) {
  const Version a = FromText(LongRoutine(2000, -1, -1), "old.txt");
  const Version b = FromText(LongRoutine(2000, 2, 1500), "new.txt");
  const std::vector<Change> changes = ListChanges(CompareVersions(a, b));
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].kind, Kind::kAdded);
  EXPECT_EQ(changes[0].old_number, std::nullopt);
  EXPECT_EQ(changes[0].new_number, 2);
  // Rung 1500 of the old version is rung 1501 of the new one.
  EXPECT_EQ(changes[1].kind, Kind::kChanged);
  EXPECT_EQ(changes[1].old_number, 1500);
  EXPECT_EQ(changes[1].new_number, 1501);
  EXPECT_EQ(changes[1].details, std::vector<std::string>{"+ XIO Interlock"});
}

TEST(DiffTest, RungsBetweenMatchesPairWithTheMostAlike) {
  // One rung changed and one inserted after it, in one gap: the changed
  // rung pairs with the one it resembles, not the one at its position.
  const std::string old_text =
      "SOR\nXIC A\nOTE X\nEOR\n"
      "SOR\nXIC K\nXIC L\nOTE M\nEOR\n"
      "SOR\nXIC Z\nOTE Z1\nEOR\n";
  const std::string new_text =
      "SOR\nXIC A\nOTE X\nEOR\n"
      "SOR\nXIC P\nOTE Q\nEOR\n"
      "SOR\nXIC K\nXIC L\nOTE M2\nEOR\n"
      "SOR\nXIC Z\nOTE Z1\nEOR\n";
  EXPECT_EQ(Report(old_text, new_text),
            "added \"\" new 1\n"
            "    + XIC P\n"
            "    + OTE Q\n"
            "changed \"\" old 1 new 2\n"
            "    - OTE M\n"
            "    + OTE M2\n"
            "1 changed, 1 added, 0 removed rungs\n");
}

// A rung left as it was is matched where it stands, though another rung
// equal to a new one lies further on: either way round, the rest pair.
TEST(DiffTest, ARungThatStayedIsNotRemovedAndAdded) {
  const std::string old_text =
      "SOR\nMOV A\nOTE TX\nEOR\n"
      "SOR\nXIC D\nXIO C\nOTE T\nEOR\n"
      "SOR\nTON E\nXIC Z\nEOR\n"
      "SOR\nMOV A\nOTE T\nEOR\n";
  const std::string new_text =
      "SOR\nMOV A\nOTE T\nEOR\n"
      "SOR\nXIC D\nXIO C\nOTE T\nEOR\n"
      "SOR\nTON E\nXIC Y\nEOR\n";
  EXPECT_EQ(Report(old_text, new_text),
            "changed \"\" old 0 new 0\n"
            "    - OTE TX\n"
            "    + OTE T\n"
            "changed \"\" old 2 new 2\n"
            "    - XIC Z\n"
            "    + XIC Y\n"
            "removed \"\" old 3\n"
            "    - MOV A\n"
            "    - OTE T\n"
            "2 changed, 0 added, 1 removed rungs\n");
  EXPECT_EQ(Report(new_text, old_text),
            "changed \"\" old 0 new 0\n"
            "    - OTE T\n"
            "    + OTE TX\n"
            "changed \"\" old 2 new 2\n"
            "    - XIC Y\n"
            "    + XIC Z\n"
            "added \"\" new 3\n"
            "    + MOV A\n"
            "    + OTE T\n"
            "2 changed, 1 added, 0 removed rungs\n");
}

using exports_test::Data;

TEST(DiffTest, ExportsAndListingsInAnyMix) {
  const Version l5k = Version::Load(Data("motor.L5K"));
  const Version l5x = Version::Load(Data("motor.L5X"));
  const Version listing = Version::Load(Data("motor.txt"));
  EXPECT_TRUE(CompareVersions(l5k, listing).same());
  EXPECT_TRUE(CompareVersions(listing, l5x).same());
  EXPECT_TRUE(CompareVersions(l5x, l5k).same());

  // The export numbers the rungs of each routine from 0; a plain listing has
  // only the diagram's counter, which runs on across routines.
  const std::string edited_l5k =
      Replace(ladder::ReadListingFile(Data("motor.L5K")), "XIO(Stop)OTE(Out)",
              "XIO(Halt)OTE(Out)");
  const Version edited = FromText(edited_l5k, "edited.L5K");
  const std::vector<Change> from_export =
      ListChanges(CompareVersions(l5k, edited));
  ASSERT_EQ(from_export.size(), 1u);
  EXPECT_EQ(from_export[0].routine, "Seal_In/Logic");
  EXPECT_EQ(from_export[0].old_number, 0);
  EXPECT_EQ(from_export[0].new_number, 0);
  const std::vector<Change> from_listing =
      ListChanges(CompareVersions(listing, edited));
  ASSERT_EQ(from_listing.size(), 1u);
  EXPECT_EQ(from_listing[0].routine, "Seal_In/Logic");
  EXPECT_EQ(from_listing[0].old_number, 4);
  EXPECT_EQ(from_listing[0].new_number, 0);
  EXPECT_EQ(from_listing[0].details,
            (std::vector<std::string>{"- XIO Stop", "+ XIO Halt"}));
}

// A routine of another language is drawn as its remark alone; two exports
// of one format still differ where its text does, told line by line.
TEST(DiffTest, TheTextOfARoutineNotDrawnIsComparedBetweenExports) {
  for (const char* file : {"motor.L5K", "motor.L5X"}) {
    SCOPED_TRACE(file);
    const std::string text = ladder::ReadListingFile(Data(file));
    const Version old_version = FromText(text, file);
    const Version new_version = FromText(
        Replace(text, "Speed := Speed + 1;", "Speed := Speed * 1000;"), file);
    const std::vector<Change> changes =
        ListChanges(CompareVersions(old_version, new_version));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].routine, "MainProgram/Calc");
    EXPECT_TRUE(changes[0].outside_rungs);
    const std::string quote = std::string(file).ends_with("L5K") ? "'" : "";
    EXPECT_EQ(
        changes[0].details,
        (std::vector<std::string>{"the text the diagram does not draw:",
                                  "- " + quote + "Speed := Speed + 1;",
                                  "+ " + quote + "Speed := Speed * 1000;"}));
    // The listing imported from the new export has the remark alone.
    EXPECT_TRUE(
        CompareVersions(new_version, Version::Load(Data("motor.txt"))).same());
  }
}

// A line added to a routine not drawn changes its size, which its remark
// tells: it is the same routine, changed, between exports by its text and
// between the listings imported from them by that remark.
TEST(DiffTest, ARoutineNotDrawnThatGrewIsChangedNotReplaced) {
  const std::string remark = "MainProgram/Calc: structured text routine of ";
  for (const char* file : {"motor.L5K", "motor.L5X"}) {
    SCOPED_TRACE(file);
    const std::string text = ladder::ReadListingFile(Data(file));
    const bool l5k = std::string(file).ends_with("L5K");
    const std::string last = "IF Speed > 100 THEN Speed := 0; END_IF;";
    const std::string grown = Replace(
        text, last,
        l5k ? last + "\n\t\t\t'Speed := Speed - 1;"
            : last +
                  "]]>\n</Line>\n<Line Number=\"2\">\n<![CDATA[Speed := "
                  "Speed - 1;");
    const Version old_version = FromText(text, file);
    const Version new_version = FromText(grown, file);
    std::vector<Change> changes =
        ListChanges(CompareVersions(old_version, new_version));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].routine, "MainProgram/Calc");
    EXPECT_TRUE(changes[0].outside_rungs);
    EXPECT_EQ(changes[0].details,
              (std::vector<std::string>{
                  "the text the diagram does not draw:",
                  "+ " + std::string(l5k ? "'" : "") + "Speed := Speed - 1;"}));
    // The listings imported from them hold the remarks alone.
    const Version old_listing =
        FromText(exports::ReadProgram(text, file).bytes, "old.txt");
    const Version new_listing =
        FromText(exports::ReadProgram(grown, file).bytes, "new.txt");
    changes = ListChanges(CompareVersions(old_listing, new_listing));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].outside_rungs);
    EXPECT_EQ(changes[0].details,
              (std::vector<std::string>{"remark: \"" + remark +
                                        "2 lines, not shown\" -> \"" + remark +
                                        "3 lines, not shown\""}));
  }
}

TEST(DiffTest, TheSameTextInEitherCharacterSetIsTheSame) {
  const std::string utf8 =
      "//COMM 泵站\n//LINE \"启动 泵\"\nSOR\nXIC 启动\nOTE Pump\nEOR\nEND\n";
  const Version a = FromText(ladder::Utf8ToGb18030(utf8), "gb.txt");
  ASSERT_EQ(a.listing().encoding(), ladder::Encoding::kGb18030);
  const Version b = FromText(utf8, "utf8.txt");
  EXPECT_TRUE(CompareVersions(a, b).same());
  const std::vector<Change> changes = ListChanges(CompareVersions(
      a, FromText(Replace(utf8, "XIC 启动", "XIC 停止"), "new.txt")));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].routine, "泵站");
  EXPECT_EQ(changes[0].details,
            (std::vector<std::string>{"- XIC 启动", "+ XIC 停止"}));
}

TEST(DiffTest, JsonListsEachChange) {
  const std::string new_text =
      Replace(Replace(kBase, "XIO Stop", "XIO \"Stop \"\"now\"\"\""),
              "SOR\nXIC Pump\nTON T1 1000 0\nEOR\n", "");
  const Version a = FromText(kBase, "old.txt");
  const Version b = FromText(new_text, "new.txt");
  EXPECT_EQ(JsonReport(ListChanges(CompareVersions(a, b))),
            "[\n"
            "  {\"routine\": \"Pumps\", \"kind\": \"changed\", \"old\": 0, "
            "\"new\": 0, \"details\": [\"- XIO Stop\", "
            "\"+ XIO \\\"Stop \\\"\\\"now\\\"\\\"\\\"\"]},\n"
            "  {\"routine\": \"Pumps\", \"kind\": \"removed\", \"old\": 1, "
            "\"new\": null, \"details\": [\"- XIC Pump\", \"- TON T1 1000 "
            "0\"]}\n"
            "]\n");
  EXPECT_EQ(JsonReport({}), "[]\n");
}

}  // namespace
}  // namespace compare
