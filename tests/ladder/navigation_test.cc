// The rules under the viewing commands: rung numbers, which operands a line
// reads and writes, what Find matches, the scroll positions that show a
// hit, and where pages end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ladder/find.h"
#include "ladder/listing.h"
#include "ladder/operands.h"
#include "ladder/pages.h"
#include "ladder/rungs.h"
#include "ladder/text_codec.h"
#include "ladder/tokenizer.h"
#include "ladder/xref.h"

namespace ladder {
namespace {

TEST(RungTableTest, NumbersCountEveryEorAsTheDiagramDoes) {
  // 0 //COMM, 1-3 rung 0, 4 EOR without SOR (counts), 5-7 rung 2, 8 SOR
  // without EOR, 9 XIC in it, 10 END, 11 SOR after END, 12 EOR.
  const Listing listing = Listing::FromBytes(
      "//COMM r\nSOR\nXIC A\nEOR\nEOR\nSOR\nOTE B\nEOR\nSOR\nXIC C\nEND\n"
      "SOR\nEOR\n");
  const RungTable rungs(listing);
  ASSERT_EQ(rungs.rungs().size(), 4u);
  const int expected[][3] = {{1, 3, 0}, {5, 7, 2}, {8, 9, 3}, {11, 12, 3}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rungs.rungs()[i].sor_line, expected[i][0]) << i;
    EXPECT_EQ(rungs.rungs()[i].last_line, expected[i][1]) << i;
    EXPECT_EQ(rungs.rungs()[i].number, expected[i][2]) << i;
  }
  EXPECT_EQ(rungs.RungOfLine(0), nullptr);
  EXPECT_EQ(rungs.RungOfLine(2)->number, 0);
  EXPECT_EQ(rungs.RungOfLine(4), nullptr);
  EXPECT_EQ(rungs.RungOfLine(6)->number, 2);
  EXPECT_EQ(rungs.RungOfLine(10), nullptr);
  EXPECT_EQ(rungs.RungNumbered(2)->sor_line, 5);
  EXPECT_EQ(rungs.RungNumbered(1), nullptr);  // no rung drew 00001
  // Two rungs show 00003 (the first has no EOR): the first is taken.
  EXPECT_EQ(rungs.RungNumbered(3)->sor_line, 8);
}

struct OperandCase {
  const char* line;
  std::vector<std::pair<std::string, Access>> tags;
};

TEST(TagsOfLineTest, ContactsReadCoilsWriteBlocksByTheInstruction) {
  using enum Access;
  const OperandCase cases[] = {
      {"XIC Start", {{"Start", kRead}}},
      {"XIO Stop", {{"Stop", kRead}}},
      {"OTE Motor", {{"Motor", kWrite}}},
      {"OTL Lamp", {{"Lamp", kWrite}}},
      {"OTU Lamp", {{"Lamp", kWrite}}},
      {"MOV Source Dest", {{"Source", kRead}, {"Dest", kWrite}}},
      {"ADD A B Sum", {{"A", kRead}, {"B", kRead}, {"Sum", kWrite}}},
      {"COP Src Dst 10", {{"Src", kRead}, {"Dst", kWrite}}},
      {"TON T1 ? ?", {{"T1", kReadWrite}}},
      {"CTU C1 100 0", {{"C1", kReadWrite}}},
      {"RES T1", {{"T1", kWrite}}},
      {"ONS Bit", {{"Bit", kReadWrite}}},
      {"OSR Store Out", {{"Store", kReadWrite}, {"Out", kWrite}}},
      {"OSF StoreF OutF", {{"StoreF", kReadWrite}, {"OutF", kWrite}}},
      {"BTD Src 0 DstB 4 8", {{"Src", kRead}, {"DstB", kWrite}}},
      {"SIZE Arr 0 Len", {{"Arr", kRead}, {"Len", kWrite}}},
      {"DTOS Num Txt", {{"Num", kRead}, {"Txt", kWrite}}},
      {"SWPB W REVERSE W2", {{"W", kRead}, {"W2", kWrite}}},
      {"CONCAT S1 S2 S3", {{"S1", kRead}, {"S2", kRead}, {"S3", kWrite}}},
      {"MID Str 3 1 Part", {{"Str", kRead}, {"Part", kWrite}}},
      {"FFL Val Fifo[0] FCtl 10 0",
       {{"Val", kRead}, {"Fifo[0]", kWrite}, {"FCtl", kWrite}}},
      {"FFU Fifo[0] Out2 FCtl 10 0",
       {{"Fifo[0]", kRead}, {"Out2", kWrite}, {"FCtl", kWrite}}},
      {"BSL Bits[0] BCtl In3 32",
       {{"Bits[0]", kReadWrite}, {"BCtl", kWrite}, {"In3", kRead}}},
      {"PID Loop1 PV 0 CV 0 0 0",
       {{"Loop1", kReadWrite}, {"PV", kRead}, {"CV", kWrite}}},
      {"GRT T1.ACC 5000", {{"T1.ACC", kRead}}},
      {"EQU A -3", {{"A", kRead}}},
      {"CPT Result (Level+Offset)*2.5",
       {{"Result", kWrite}, {"Level", kRead}, {"Offset", kRead}}},
      {"CMP \"ATAN(_Test) > 1.0\"", {{"_Test", kRead}}},
      {"MOV 'a,b[c]' Label", {{"Label", kWrite}}},
      {"JSR Calc 0", {}},
      // Inputs are read, what comes back is written.
      {"JSR Sub1 2 InP1 InP2 RetP",
       {{"InP1", kRead}, {"InP2", kRead}, {"RetP", kWrite}}},
      {"SBR InA", {{"InA", kWrite}}},
      {"RET OutA", {{"OutA", kRead}}},
      // Expressions that start with a number, numbers in other radixes
      // and with exponents, texts quoted in expressions, and indices.
      {"CPT R 2*X1", {{"R", kWrite}, {"X1", kRead}}},
      {"CMP \"5 > Lvl\"", {{"Lvl", kRead}}},
      {"CPT R X7+16#FF-1.5e-3*K", {{"R", kWrite}, {"X7", kRead}, {"K", kRead}}},
      {"CMP \"Str1 = 'abc def'\"", {{"Str1", kRead}}},
      {"CPT R2 \"Arr[Idx+1].Val * 2\"",
       {{"R2", kWrite}, {"Arr[Idx+1].Val", kRead}, {"Idx", kRead}}},
      {"MOV Tbl[i,2] X", {{"Tbl[i,2]", kRead}, {"i", kRead}, {"X", kWrite}}},
      // An element at a computed index is written where the block writes:
      // the operators in its index make no expression of it.
      {"MOV 0 Arr[Idx+1]", {{"Arr[Idx+1]", kWrite}, {"Idx", kRead}}},
      {"CPT Brr[Idx-1] 5", {{"Brr[Idx-1]", kWrite}, {"Idx", kRead}}},
      {"TON Tmr[Idx+1] ? ?", {{"Tmr[Idx+1]", kReadWrite}, {"Idx", kRead}}},
      {"MOV 0 \"Crr[ 2 ]\"", {{"Crr[ 2 ]", kWrite}}},
      {"CPT R3 Arr[i]+1", {{"R3", kWrite}, {"Arr[i]", kRead}, {"i", kRead}}},
      {"XIC ?", {}},
      // An expression's words come apart without quotes; FOR runs a
      // routine and counts with its index.
      {"CPT R1 A1 MOD B1", {{"R1", kWrite}, {"A1", kRead}, {"B1", kRead}}},
      {"FOR Rout9 Idx9 0 10 1", {{"Idx9", kReadWrite}}},
      {"MyBlock In1 Out1", {{"In1", kRead}, {"Out1", kRead}}},
      // Instructions by their names in any case, as the controller reads
      // them, though the diagram draws ote as a block.
      {"mov Src2 Dst2", {{"Src2", kRead}, {"Dst2", kWrite}}},
      {"Ton T2 1000 0", {{"T2", kReadWrite}}},
      {"jsr Calc 0", {}},
      {"Ote Lamp2", {{"Lamp2", kWrite}}},
      {"xio Stop2", {{"Stop2", kRead}}},
      // An object's attribute got into a tag, and set from one.
      {"GSV Program THIS LastScanTime ScanT", {{"ScanT", kWrite}}},
      {"SSV Task MainTask Rate Rate_Set[1]", {{"Rate_Set[1]", kRead}}},
      {"GSV WallClockTime ? DateTime Clock[Idx]",
       {{"Clock[Idx]", kWrite}, {"Idx", kRead}}},
      // Parameters by their formal names, as IEC 61131-3 calls write
      // them: a value passed in is read, an output taken into a tag
      // written; the formal names and typed literals are no tags.
      {"TON Delay PT:=T#5s ET=>Elapsed",
       {{"Delay", kReadWrite}, {"Elapsed", kWrite}}},
      {"ADD IN1:=Level IN2:=16#10 OUT=>Sum",
       {{"Level", kRead}, {"Sum", kWrite}}},
      {"SR Latch \"R:=Full OR NOT Stop\" S1:=TRUE",
       {{"Latch", kRead}, {"Full", kRead}, {"Stop", kRead}}},
      {"CPT R4 T#1s+Dly", {{"R4", kWrite}, {"Dly", kRead}}},
      {"MOV TIME#2m Preset2", {{"Preset2", kWrite}}},
      // IEC symbols drawn as blocks: edge contacts read, negated and edge
      // coils write.
      {"|P| Start3", {{"Start3", kRead}}},
      {"|N| Stop3", {{"Stop3", kRead}}},
      {"(/) Idle3", {{"Idle3", kWrite}}},
      {"(P) Pulse3", {{"Pulse3", kWrite}}},
      {"(N) Fell3", {{"Fell3", kWrite}}},
      {"//COMM Motor", {}},
      {"SOR", {}},
      {"", {}},
  };
  for (const OperandCase& c : cases) {
    Tokens tokens;
    Tokenize(c.line, &tokens, Encoding::kUtf8);
    std::vector<std::pair<std::string, Access>> got;
    for (const TagOperand& t : TagsOfLine(tokens)) {
      got.emplace_back(std::string(t.tag), t.access);
    }
    EXPECT_EQ(got, c.tags) << c.line;
  }
}

// A block an export defines uses its operands as told: its instance, then
// its parameters; operands past those told, and blocks not told of, are
// read. Blocks the table knows keep their rule.
TEST(TagsOfLineTest, BlocksToldOfUseTheirOperandsAsTold) {
  using enum Access;
  const std::vector<Access> valve = {kReadWrite, kRead, kWrite};
  const BlockOperands blocks =
      [&valve](std::string_view block) -> const std::vector<Access>* {
    return block == "VALVE" ? &valve : nullptr;
  };
  const OperandCase cases[] = {
      {"Valve V1 Start V1_Out",
       {{"V1", kReadWrite}, {"Start", kRead}, {"V1_Out", kWrite}}},
      {"valve V2 0 Out[Idx] Extra",
       {{"V2", kReadWrite},
        {"Out[Idx]", kWrite},
        {"Idx", kRead},
        {"Extra", kRead}}},
      {"Pump P1 Run", {{"P1", kRead}, {"Run", kRead}}},
      {"MOV Src Dst", {{"Src", kRead}, {"Dst", kWrite}}},
  };
  for (const OperandCase& c : cases) {
    Tokens tokens;
    Tokenize(c.line, &tokens, Encoding::kUtf8);
    std::vector<std::pair<std::string, Access>> got;
    for (const TagOperand& t : TagsOfLine(tokens, blocks)) {
      got.emplace_back(std::string(t.tag), t.access);
    }
    EXPECT_EQ(got, c.tags) << c.line;
  }
}

TEST(TagNamesTest, InputsAndOutputsByNameOrSection) {
  for (const char* tag :
       {"I0.0", "%IX0.1", "X12", "I:1/0", "Local:1:I.Data.3", "Rack:2:I"}) {
    EXPECT_TRUE(IsInputByName(tag)) << tag;
    EXPECT_FALSE(IsOutputByName(tag)) << tag;
  }
  for (const char* tag : {"Q0.0", "%QX1.0", "Y7", "O:2/1", "Local:3:O.Data"}) {
    EXPECT_TRUE(IsOutputByName(tag)) << tag;
    EXPECT_FALSE(IsInputByName(tag)) << tag;
  }
  for (const char* tag : {"Input", "Start", "Idle", "Xray", "Motor.I", "Q"}) {
    EXPECT_FALSE(IsInputByName(tag)) << tag;
    EXPECT_FALSE(IsOutputByName(tag)) << tag;
  }
}

TEST(FindTest, MatchesTagsBlocksOperandsAndRemarksIgnoringCase) {
  const Listing listing = Listing::FromBytes(
      "//COMM \"Pump control\"\n"       // 0
      "SOR\n"                           // 1
      "XIC Start_Pump\n"                // 2
      "TON Pump_Timer 1000 0\n"         // 3
      "//LINE first \"second Line\"\n"  // 4
      "OTE Motor\n"                     // 5
      "EOR\n"                           // 6
      "END\n");                         // 7
  const int lines = static_cast<int>(listing.size());
  EXPECT_EQ(FindNext(listing, "PUMP", -1, lines), 0);
  EXPECT_EQ(FindNext(listing, "pump", 0, lines), 2);
  EXPECT_EQ(FindNext(listing, "pump", 2, lines), 3);
  EXPECT_EQ(FindNext(listing, "pump", 3, lines), 0);   // wraps round
  EXPECT_EQ(FindNext(listing, "ton", -1, lines), 3);   // a block's name
  EXPECT_EQ(FindNext(listing, "1000", -1, lines), 3);  // its operand
  EXPECT_EQ(FindNext(listing, "second line", -1, lines), 4);
  // Mnemonics of contacts, coils and rung markers are not searched.
  EXPECT_EQ(FindNext(listing, "XIC", -1, lines), -1);
  EXPECT_EQ(FindNext(listing, "EOR", -1, lines), -1);
  EXPECT_EQ(FindNext(listing, "", -1, lines), -1);
  // Only the lines laid out are searched.
  EXPECT_EQ(FindNext(listing, "motor", -1, 5), -1);
  EXPECT_EQ(FindNext(listing, "motor", 4, lines), 5);
  EXPECT_EQ(FindNext(listing, "motor", 5, lines), 5);  // the only hit
}

// Letters beyond ASCII match in either case too, in UTF-8 and in GB18030
// listings alike.
TEST(FindTest, LettersOfOtherAlphabetsMatchInEitherCase) {
  const Listing listing = Listing::FromBytes(
      "SOR\n"                       // 0
      "XIC ärger_klein\n"           // 1
      "OTE Ärger_Gross\n"           // 2
      "XIC Ventil_ŁÓDŹ\n"           // 3
      "OTE ΔT_Ofen\n"               // 4
      "//LINE \"Клапан открыт\"\n"  // 5
      "EOR\n"
      "END\n");
  ASSERT_EQ(listing.encoding(), Encoding::kUtf8);
  const int lines = static_cast<int>(listing.size());
  EXPECT_EQ(FindNext(listing, "ärger", -1, lines), 1);
  EXPECT_EQ(FindNext(listing, "ärger", 1, lines), 2);
  EXPECT_EQ(FindNext(listing, "ÄRGER_K", -1, lines), 1);
  EXPECT_EQ(FindNext(listing, "łódź", -1, lines), 3);
  EXPECT_EQ(FindNext(listing, "δt", -1, lines), 4);
  EXPECT_EQ(FindNext(listing, "КЛАПАН", -1, lines), 5);
  EXPECT_EQ(FindNext(listing, "ärgerx", -1, lines), -1);
  // Greek capitals with a tonos, and the final sigma as σ.
  const Listing greek = Listing::FromBytes(
      "SOR\nOTE Άνοιγμα_Βαλβίδας\nXIC Σταθμός\nOTE ΔΡΟΜΟΣ_2\nEOR\nEND\n");
  EXPECT_EQ(FindNext(greek, "άνοιγμα", -1, 6), 1);
  EXPECT_EQ(FindNext(greek, "ΣΤΑΘΜΌΣ", -1, 6), 2);
  EXPECT_EQ(FindNext(greek, "δρομος", -1, 6), 3);
  const Listing gb = Listing::FromBytes(
      Utf8ToGb18030("SOR\nXIC 启动_Ä\nOTE Привод\nEOR\nEND\n"));
  ASSERT_EQ(gb.encoding(), Encoding::kGb18030);
  EXPECT_EQ(FindNext(gb, "启动_ä", -1, 5), 1);
  EXPECT_EQ(FindNext(gb, "ПРИВОД", -1, 5), 2);
}

TEST(ScrollTest, AHitInViewStaysAndOneOutOfViewComesToTheTop) {
  const ElementBox box{640, 700, 3065, 3115};
  EXPECT_EQ(ScrollToShow(box, 150, 389), 150);  // rows 3000 to 3388
  // Out of view: 40 rows above the box at the top, in whole steps.
  EXPECT_EQ(ScrollToShow(box, 0, 389), (3065 - 40) / 20);
  EXPECT_EQ(ScrollToShow(box, 160, 389), (3065 - 40) / 20);
  EXPECT_EQ(ScrollToShow({0, 10, 5, 20}, 3, 389), 0);
  // Across, the same rule by columns.
  EXPECT_EQ(ScrollAcrossToShow({640, 700, 25, 75}, 0, 800), 0);
  EXPECT_EQ(ScrollAcrossToShow({1640, 1700, 25, 75}, 0, 800), (1640 - 40) / 20);
  // Coming back from far across, a box that shows from the left edge is
  // shown from there, with the rung numbers.
  EXPECT_EQ(ScrollAcrossToShow({100, 160, 25, 75}, 30, 800), 0);
  EXPECT_EQ(ScrollAcrossToShow({700, 860, 25, 75}, 90, 800), (700 - 40) / 20);
  EXPECT_EQ(ScrollToTop({0, 50, 15, 85}), 0);
  EXPECT_EQ(ScrollToTop({0, 50, 855, 915}), 42);
}

struct PageCase {
  const char* name;
  std::vector<int> breaks;
  int bottom;
  int height;
  std::vector<PageSlice> pages;
};

TEST(PaginateTest, PagesEndBetweenRungsAndCutOnlyWhatIsTallerThanAPage) {
  const PageCase cases[] = {
      {"fits on one page", {15, 75, 135}, 200, 1000, {{0, 200}}},
      {"as many rungs as fit",
       {15, 75, 135, 195},
       250,
       140,
       {{0, 135}, {135, 250}}},
      {"a break exactly at the page's end",
       {15, 75, 135},
       200,
       135,
       {{0, 135}, {135, 200}}},
      // The cut rung's last piece shares its page with the rungs after it.
      {"a tall rung starts a page and is cut",
       {15, 100, 450, 500},
       560,
       150,
       {{0, 100}, {100, 250}, {250, 400}, {400, 500}, {500, 560}}},
      // Not a page of the rails' top alone before it.
      {"the first rung is taller than a page",
       {15, 400, 460},
       520,
       150,
       {{0, 150}, {150, 300}, {300, 400}, {400, 520}}},
      {"no breaks at all", {}, 300, 120, {{0, 120}, {120, 240}, {240, 300}}},
      {"an empty diagram is one page", {}, 0, 100, {{0, 100}}},
  };
  for (const PageCase& c : cases) {
    EXPECT_EQ(Paginate(c.breaks, c.bottom, c.height), c.pages) << c.name;
  }
}

TEST(MeasureDiagramTest, BreaksAtRungsWithTheirRemarks) {
  // The remark belongs to the rung below it; the rung-start strips begin
  // 35 rows above their wires at 50 and, after the remark's 40 rows, 150.
  const Listing listing = Listing::FromBytes(
      "SOR\nXIC A\nOTE B\nEOR\n//COMM note\nSOR\nXIC C\nOTE D\nEOR\nEND\n");
  const DiagramExtent extent = MeasureDiagram(listing);
  EXPECT_FALSE(extent.error);
  ASSERT_EQ(extent.breaks.size(), 2u);
  EXPECT_EQ(extent.breaks[0], 15);
  EXPECT_EQ(extent.breaks[1], 110 - 15);  // the remark's top, not the SOR's
  EXPECT_GE(extent.width, 752);
  EXPECT_GT(extent.bottom, 150);
  EXPECT_TRUE(MeasureDiagram(Listing::FromBytes("SOR\nXIC\n")).error);
}

TEST(DescribeUsesTest, TellsEachTagOfTheLineWithItsUses) {
  const Listing listing =
      Listing::FromBytes("SOR\nXIC A\nMOV A B\nEOR\nSOR\nXIC B\nEOR\n");
  const CrossReference xref(listing);
  EXPECT_EQ(DescribeUsesOfLine(xref, listing, 2),
            "A\n  rung 0, line 2: read (XIC)\n  rung 0, line 3: read (MOV)\n"
            "B\n  rung 0, line 3: write (MOV)\n  rung 1, line 6: read (XIC)");
  EXPECT_EQ(DescribeUsesOfLine(xref, listing, 0), "");
  EXPECT_EQ(DescribeUsesOfLine(xref, listing, 99), "");
}

// An index is one tag however it is spaced.
TEST(CrossReferenceTest, AnIndexSpacedAnotherWayIsTheSameTag) {
  const Listing listing = Listing::FromBytes(
      "SOR\nXIC Arr[Idx+1].Val\nCPT R \"Arr[Idx + 1].Val * 2\"\nEOR\n");
  const CrossReference xref(listing);
  const TagUses* uses = xref.Find("Arr[Idx+1].Val");
  ASSERT_NE(uses, nullptr);
  EXPECT_EQ(uses->uses.size(), 2u);
  EXPECT_EQ(xref.Find("Arr[Idx + 1].Val"), nullptr);
}

// Tags are listed in byte order however long the part they share: names
// equal for 8 or 16 bytes and more, one the start of another, and a byte
// above ASCII (in the listing's character set), which sorts after every
// ASCII byte.
TEST(CrossReferenceTest, TagsAreInByteOrderWhateverTheyShare) {
  const std::vector<std::string> written = {"Station_00002.Motor",
                                            "Station_00001.Motor_10",
                                            "Station_00001.Motor_1",
                                            "Station_00001.Motor",
                                            "Station_0",
                                            "Station_",
                                            "Stat",
                                            "Station_00001.Motor_1\xc3\xa4",
                                            "Station_00001.Motor_1Z",
                                            "Station_00001.Motor_1"};
  std::string bytes;
  for (const std::string& tag : written) bytes += "SOR\nXIC " + tag + "\nEOR\n";
  const Listing listing = Listing::FromBytes(bytes);
  const CrossReference xref(listing);
  std::vector<std::string> listed;
  for (const TagUses& entry : xref.tags()) listed.push_back(entry.tag);
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "Stat", "Station_", "Station_0", "Station_00001.Motor",
                        "Station_00001.Motor_1", "Station_00001.Motor_10",
                        "Station_00001.Motor_1Z",
                        listing.ToUtf8("Station_00001.Motor_1\xc3\xa4"),
                        "Station_00002.Motor"}));
  EXPECT_EQ(xref.Find("Station_00001.Motor_1")->uses.size(), 2u);
}

// A scope that names a tag by its line is asked on every line unless the
// rules say which lines name alike.
TEST(CrossReferenceTest, AScopeIsAskedByLineUnlessRegionsAreGiven) {
  const Listing listing =
      Listing::FromBytes("SOR\nXIC A\nEOR\nSOR\nXIC A\nEOR\n");
  TagRules rules;
  rules.scope = [](int line, std::string_view tag) {
    return (line < 3 ? "P1." : "P2.") + std::string(tag);
  };
  const auto names = [](const CrossReference& xref) {
    std::vector<std::string> listed;
    for (const TagUses& entry : xref.tags()) listed.push_back(entry.tag);
    return listed;
  };
  EXPECT_EQ(names(CrossReference(listing, {}, rules)),
            (std::vector<std::string>{"P1.A", "P2.A"}));
  rules.region = [](int line) { return line < 3 ? 0 : 1; };
  EXPECT_EQ(names(CrossReference(listing, {}, rules)),
            (std::vector<std::string>{"P1.A", "P2.A"}));
}

// A coil written by OTE in several rungs: one warning for each rung after
// the first, however many OTEs a rung has.
TEST(CrossReferenceTest, EveryLaterRungWritingACoilIsWarnedOnce) {
  const Listing listing = Listing::FromBytes(
      "SOR\nXIC A\nOTE M\nEOR\n"         // rung 0, line 3
      "SOR\nXIC B\nOTE M\nOTE M\nEOR\n"  // rung 1, lines 7 and 8
      "SOR\nXIC C\nOTE M\nEOR\nEND\n");  // rung 2, line 12
  const CrossReference xref(listing);
  std::vector<std::string> coils;
  for (const Diagnostic& d : xref.warnings()) {
    if (d.text.starts_with("coil")) {
      coils.push_back(std::to_string(d.line + 1) + ": " + d.text);
    }
  }
  EXPECT_EQ(coils, (std::vector<std::string>{
                       "7: coil M is written by OTE in rung 1 and in rung 0 "
                       "(line 3)",
                       "12: coil M is written by OTE in rung 2 and in rung 0 "
                       "(line 3)"}));
}

// A tag used all over a long program, or a block of many tags, is told in
// part, with the count of the rest, so that the tip fits a screen.
TEST(DescribeUsesTest, ManyUsesAndTagsAreCounted) {
  // MOV's second operand is its destination; the rest it reads.
  std::string bytes = "SOR\nMOV A B C D E\nEOR\n";
  for (int k = 0; k < 12; ++k) bytes += "SOR\nXIC A\nOTE Q\nEOR\n";
  const Listing listing = Listing::FromBytes(bytes);
  const CrossReference xref(listing);
  std::string a = "A\n  rung 0, line 2: read (MOV)";
  for (int k = 0; k < 7; ++k) {
    a += "\n  rung " + std::to_string(k + 1) + ", line " +
         std::to_string(4 * k + 5) + ": read (XIC)";
  }
  EXPECT_EQ(DescribeUsesOfLine(xref, listing, 1),
            a + "\n  and 5 more\n"
                "B\n  rung 0, line 2: write (MOV)\n"
                "C\n  rung 0, line 2: read (MOV)\n"
                "and 2 more tags");
}

}  // namespace
}  // namespace ladder
