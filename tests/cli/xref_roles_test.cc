// rungwise xref and check on small hand-written programs, one for each rule
// of how instructions use their operands; every expected list was worked
// out by hand from the instruction's operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// The uses xref lists of `listing`, and its warnings without the file name.
struct Xref {
  std::vector<std::string> uses;
  std::vector<std::string> warnings;
};

Xref RunXref(const QString& file) {
  const Outcome outcome = RunRungwise({"xref", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  Xref xref;
  for (const std::string& line : outcome.lines()) {
    if (const size_t at = line.find(": warning: "); at != std::string::npos) {
      xref.warnings.push_back(line.substr(at + 11));
    } else {
      xref.uses.push_back(line);
    }
  }
  return xref;
}

Xref XrefOf(const std::string& listing) {
  const Scratch scratch;
  return RunXref(scratch.Write("program.txt", listing));
}

// Destinations are written, control structures of the file instructions
// written, an alarm's structure read and written; modes, routine, step,
// phase and task names and command keywords are no tags.
TEST(XrefRolesTest, DestinationsAreWrittenAndKeywordsAreNoTags) {
  const std::string listing =
      "SOR\nXIC Go\n"
      "MOVE Src1 Dst1\nTRUNC Src2 Dst2\nTO_BCD Src3 Dst3\nBCD_TO Src4 Dst4\n"
      "EOR\nSOR\n"
      "FAL Ctl1 10 0 ALL Dst5 Src5+1\n"
      "FSC Ctl2 10 0 INC Arr2[Ctl2.POS]=0\n"
      "DTR Src6 16#FF Ref6\n"
      "EOR\nSOR\n"
      "FBC Src7 Ref7 Res7 Cmp7 10 0 ResC7 5 0\n"
      "DDT Src8 Ref8 Res8 Cmp8 10 0 ResC8 5 0\n"
      "ALMD Al1 In1 0 0 0 0\n"
      "ALMA Al2 In2 0 0 0\n"
      "EOR\nSOR\n"
      "SFR Seq Step1\nSFP Seq Pause\n"
      "PCMD Phase1 Start Res9\nPOVR Phase1 Hold 0\n"
      "EVENT Task1\n"
      "EOR\nEND\n";
  const std::vector<std::string> uses = {
      "Al1",
      "  rung 2, line 16: read/write (ALMD)",
      "Al2",
      "  rung 2, line 17: read/write (ALMA)",
      "Arr2[Ctl2.POS]",
      "  rung 1, line 10: read (FSC)",
      "Cmp7",
      "  rung 2, line 14: write (FBC)",
      "Cmp8",
      "  rung 2, line 15: write (DDT)",
      "Ctl1",
      "  rung 1, line 9: write (FAL)",
      "Ctl2",
      "  rung 1, line 10: write (FSC)",
      "Ctl2.POS",
      "  rung 1, line 10: read (FSC)",
      "Dst1",
      "  rung 0, line 3: write (MOVE)",
      "Dst2",
      "  rung 0, line 4: write (TRUNC)",
      "Dst3",
      "  rung 0, line 5: write (TO_BCD)",
      "Dst4",
      "  rung 0, line 6: write (BCD_TO)",
      "Dst5",
      "  rung 1, line 9: write (FAL)",
      "Go",
      "  rung 0, line 2: read (XIC)",
      "In1",
      "  rung 2, line 16: read (ALMD)",
      "In2",
      "  rung 2, line 17: read (ALMA)",
      "Ref6",
      "  rung 1, line 11: write (DTR)",
      "Ref7",
      "  rung 2, line 14: read (FBC)",
      "Ref8",
      "  rung 2, line 15: read/write (DDT)",
      "Res7",
      "  rung 2, line 14: write (FBC)",
      "Res8",
      "  rung 2, line 15: write (DDT)",
      "Res9",
      "  rung 3, line 22: write (PCMD)",
      "ResC7",
      "  rung 2, line 14: write (FBC)",
      "ResC8",
      "  rung 2, line 15: write (DDT)",
      "Src1",
      "  rung 0, line 3: read (MOVE)",
      "Src2",
      "  rung 0, line 4: read (TRUNC)",
      "Src3",
      "  rung 0, line 5: read (TO_BCD)",
      "Src4",
      "  rung 0, line 6: read (BCD_TO)",
      "Src5",
      "  rung 1, line 9: read (FAL)",
      "Src6",
      "  rung 1, line 11: read (DTR)",
      "Src7",
      "  rung 2, line 14: read (FBC)",
      "Src8",
      "  rung 2, line 15: read (DDT)",
  };
  EXPECT_EQ(XrefOf(listing).uses, uses);
}

// A timer reads its structure: the preset MOV writes is read by TON.
TEST(XrefRolesTest, ATimerReadsTheStructureItWrites) {
  const Xref xref =
      XrefOf("SOR\nXIC I0.0\nMOV 5000 T.PRE\nTON T ? ?\nEOR\nEND\n");
  EXPECT_EQ(xref.uses, (std::vector<std::string>{
                           "I0.0", "  rung 0, line 2: read (XIC)", "T",
                           "  rung 0, line 4: read/write (TON)", "T.PRE",
                           "  rung 0, line 3: write (MOV)"}));
  EXPECT_EQ(xref.warnings, std::vector<std::string>{});
}

// An element at an index that is no number may be any element: writing
// A[i] and reading A[j] uses the array both ways. Elements at numbers are
// elements of their own, each warned.
TEST(XrefRolesTest, AnElementAtAComputedIndexIsAUseOfTheArray) {
  const Xref xref = XrefOf(
      "SOR\nXIC I0.0\nMOV 1 A[i]\nMOV A[j] Q0.1\n"
      "MOV 2 C[1]\nMOV C[2] Q0.2\nEOR\nEND\n");
  EXPECT_EQ(xref.warnings,
            (std::vector<std::string>{"tag i is read but never written",
                                      "tag j is read but never written",
                                      "tag C[1] is written but never read",
                                      "tag C[2] is read but never written"}));
}

// An add-on instruction's EnableInFalse routine runs instead of its Logic
// routine, never in the same scan: the coil in both is driven once a scan.
// A coil in two rungs of one scan still is driven twice.
TEST(XrefRolesTest, EnableInFalseIsNotTheScanOfLogic) {
  const std::string rung = "<Rung Number=\"0\" Type=\"N\"><Text><![CDATA[";
  const std::string end = "]]></Text></Rung>\n";
  const std::string export_text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<RSLogix5000Content SchemaRevision=\"1.0\" TargetName=\"Cell\" "
      "TargetType=\"Controller\">\n"
      "<Controller Use=\"Target\" Name=\"Cell\">\n"
      "<AddOnInstructionDefinitions>\n"
      "<AddOnInstructionDefinition Name=\"Valve\">\n"
      "<Parameters>\n"
      "<Parameter Name=\"Open\" TagType=\"Base\" DataType=\"BOOL\" "
      "Usage=\"Input\" Required=\"true\"/>\n"
      "<Parameter Name=\"Out\" TagType=\"Base\" DataType=\"BOOL\" "
      "Usage=\"Output\" Required=\"true\"/>\n"
      "</Parameters>\n"
      "<Routines>\n"
      "<Routine Name=\"Logic\" Type=\"RLL\"><RLLContent>\n" +
      rung + "XIC(Open)OTE(Out);" + end +
      "</RLLContent></Routine>\n"
      "<Routine Name=\"EnableInFalse\" Type=\"RLL\"><RLLContent>\n" +
      rung + "OTE(Out);" + end +
      "</RLLContent></Routine>\n"
      "</Routines>\n"
      "</AddOnInstructionDefinition>\n"
      "</AddOnInstructionDefinitions>\n"
      "<Programs><Program Name=\"Main\"><Routines>\n"
      "<Routine Name=\"Main\" Type=\"RLL\"><RLLContent>\n" +
      rung + "XIC(Start)Valve(V1,Start,Lamp);" + end +
      "<Rung Number=\"1\" Type=\"N\"><Text><![CDATA[XIC(Lamp)OTE(Horn);" + end +
      "<Rung Number=\"2\" Type=\"N\"><Text><![CDATA[XIC(V1.Out)OTE(Horn);" +
      end +
      "</RLLContent></Routine>\n"
      "</Routines></Program></Programs>\n"
      "</Controller>\n"
      "</RSLogix5000Content>\n";
  const Scratch scratch;
  const QString file = scratch.Write("cell.L5X", export_text);
  std::vector<std::string> coils;
  for (const std::string& warning : RunXref(file).warnings) {
    if (warning.find("coil") != std::string::npos) coils.push_back(warning);
  }
  ASSERT_EQ(coils.size(), 1u);
  EXPECT_NE(coils[0].find("coil Horn is written by OTE in Main/Main rung 2 "
                          "and in Main/Main rung 1"),
            std::string::npos)
      << coils[0];

  const Outcome check = RunRungwise({"check", file});
  EXPECT_EQ(check.exit_code, 0) << check.err;
  std::vector<std::string> driven;
  for (const std::string& line : check.lines()) {
    if (line.find("already driven") != std::string::npos) {
      driven.push_back(line);
    }
  }
  ASSERT_EQ(driven.size(), 1u) << check.out;
  EXPECT_NE(driven[0].find("coil Horn is already driven by OTE"),
            std::string::npos)
      << driven[0];
}

}  // namespace
}  // namespace cli_test
