// Each rule of the program's logic on a small export that triggers it and
// on one beside it that must not: a table of hand-written L5K programs,
// checked by the real tool.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// A controller with constant bits, described tags, an add-on instruction
// with an output parameter, and a program whose main routine Main holds
// `main` (rungs) and calls Fill; `more` adds routines.
std::string Project(const std::string& main, const std::string& more = "") {
  return "CONTROLLER Plant (ProcessorType := \"1756-L83E\")\n"
         "\tADD_ON_INSTRUCTION_DEFINITION Scale (Revision := \"1.0\")\n"
         "\t\tPARAMETERS\n"
         "\t\t\tEnableIn : BOOL (Usage := Input);\n"
         "\t\t\tEnableOut : BOOL (Usage := Output);\n"
         "\t\t\tRaw : REAL (Description := \"Raw\", Usage := Input, "
         "Required := Yes);\n"
         "\t\t\tScaled : REAL (Description := \"Scaled\", Usage := Output, "
         "Required := Yes);\n"
         "\t\tEND_PARAMETERS\n"
         "\t\tROUTINE Logic\n"
         "\t\t\tN: MUL(Raw,2.5,Scaled);\n"
         "\t\tEND_ROUTINE\n"
         "\tEND_ADD_ON_INSTRUCTION_DEFINITION\n"
         "\tTAG\n"
         "\t\tAlways_On : BOOL (Description := \"On\", Constant := true) "
         ":= 1;\n"
         "\t\tNever : BOOL (Description := \"Off\", Constant := true) := 0;\n"
         "\t\tStart : BOOL (Description := \"Start button\") := 0;\n"
         "\t\tLamp : BOOL (Description := \"Lamp\") := 0;\n"
         "\t\tHorn : BOOL (Description := \"Horn\") := 0;\n"
         "\tEND_TAG\n"
         "\tPROGRAM MainProgram (MAIN := \"Main\",\n"
         "\t                     FAULT := \"Fault\")\n"
         "\t\tROUTINE Main\n" +
         main +
         "\t\t\tN: JSR(Fill,0);\n"
         "\t\tEND_ROUTINE\n"
         "\t\tROUTINE Fill\n"
         "\t\t\tN: XIC(Start)OTE(Lamp);\n"
         "\t\tEND_ROUTINE\n"
         "\t\tROUTINE Fault\n"
         "\t\t\tN: NOP();\n"
         "\t\tEND_ROUTINE\n" +
         more +
         "\tEND_PROGRAM\n"
         "END_CONTROLLER\n";
}

std::string Rung(const std::string& text) { return "\t\t\tN: " + text + ";\n"; }

struct Case {
  const char* rule;
  const char* what;  // names the case in a failure
  std::string triggers;
  std::string counter;  // must not trigger the rule
};

std::vector<Case> Cases() {
  return {
      {"RW015", "a latch nothing unlatches", Project(Rung("XIC(A)OTL(Alarm)")),
       Project(Rung("XIC(A)OTL(Alarm)") + Rung("XIC(Reset)OTU(Alarm)"))},
      {"RW015", "a latched bit of a word a move clears",
       Project(Rung("XIC(A)OTL(Flags.3)")),
       Project(Rung("XIC(A)OTL(Flags.3)") + Rung("XIC(Reset)MOV(0,Flags)"))},
      {"RW016", "an unlatch with nothing latching",
       Project(Rung("XIC(Reset)OTU(Alarm)")),
       Project(Rung("XIC(Reset)OTU(Alarm)") + Rung("XIC(A)OTL(Alarm)"))},
      {"RW017", "one timer in two TONs",
       Project(Rung("XIC(A)TON(T1,1000,0)") + Rung("XIC(B)TON(T1,2000,0)")),
       Project(Rung("XIC(A)TON(T1,1000,0)") + Rung("XIC(T1.DN)RES(T1)"))},
      {"RW017", "one storage bit in two one-shots",
       Project(Rung("XIC(A)ONS(Edge)OTE(B)") + Rung("XIC(C)ONS(Edge)OTE(D)")),
       Project(Rung("XIC(A)ONS(Edge_A)OTE(B)") +
               Rung("XIC(C)ONS(Edge_C)OTE(D)"))},
      {"RW017", "a counter counted up twice",
       Project(Rung("XIC(A)CTU(C1,10,0)") + Rung("XIC(B)CTU(C1,10,0)")),
       // Up and down on one counter is what CTU and CTD are for.
       Project(Rung("XIC(A)CTU(C1,10,0)") + Rung("XIC(B)CTD(C1,10,0)"))},
      {"RW018", "an OTE'd coil also unlatched",
       Project(Rung("XIC(A)OTE(Motor)") + Rung("XIC(Reset)OTU(Motor)")),
       Project(Rung("XIC(A)OTL(Motor)") + Rung("XIC(Reset)OTU(Motor)"))},
      {"RW019", "a JSR to a routine not there",
       Project(Rung("XIC(A)JSR(Drain,0)")),
       Project(Rung("XIC(A)JSR(Drain,0)"),
               "\t\tROUTINE Drain\n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n")},
      {"RW020", "a routine nothing calls",
       Project(Rung("XIC(A)OTE(B)"),
               "\t\tROUTINE Spare\n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n"),
       Project(Rung("XIC(A)JSR(Spare,0)"),
               "\t\tROUTINE Spare\n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n")},
      {"RW020", "a routine only structured text calls",
       Project(Rung("XIC(A)OTE(B)"),
               "\t\tROUTINE Spare\n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n"),
       Project(Rung("XIC(A)JSR(Calc,0)"),
               "\t\tROUTINE Spare\n\t\t\tN: NOP();\n\t\tEND_ROUTINE\n"
               "\t\tST_ROUTINE Calc\n\t\t\t'JSR(Spare);\n"
               "\t\tEND_ST_ROUTINE\n")},
      {"RW021", "a JMP to a label not there",
       Project(Rung("XIC(A)JMP(Skip)") + Rung("XIC(B)OTE(C)")),
       Project(Rung("XIC(A)JMP(Skip)") + Rung("LBL(Skip)XIC(B)OTE(C)"))},
      {"RW022", "a label nothing jumps to",
       Project(Rung("LBL(Skip)XIC(B)OTE(C)")),
       Project(Rung("XIC(A)JMP(skip)") + Rung("LBL(Skip)XIC(B)OTE(C)"))},
      {"RW023", "an AFI in series", Project(Rung("AFI()XIC(A)OTE(B)")),
       Project(Rung("[AFI(),XIC(A)]OTE(B)"))},
      {"RW023", "an XIC of a constant 0",
       Project(Rung("XIC(Never)XIC(A)OTE(B)")),
       Project(Rung("XIC(Always_On)XIC(A)OTE(B)"))},
      {"RW024", "a branch of a constant 1 around a condition",
       Project(Rung("[XIC(A),XIC(Always_On)]OTE(B)")),
       Project(Rung("[XIC(A),XIC(Never)]OTE(B)"))},
      {"RW024", "an empty branch around a condition",
       Project(Rung("[XIC(A),]OTE(B)")),
       Project(Rung("[XIC(A),XIC(C)]OTE(B)"))},
      {"RW025", "a tag without a description",
       Project(Rung("XIC(Start)OTE(Pump)")),
       Project(Rung("XIC(Start)OTE(Lamp)"))},
      {"RW026", "a constant passed to an output parameter",
       Project(Rung("Scale(Scale_1,Raw_In,0)")),
       Project(Rung("Scale(Scale_1,5,Scaled_Out)"))},
  };
}

std::vector<std::string> RulesFound(const Outcome& outcome) {
  std::vector<std::string> rules;
  for (const QJsonValue& finding :
       QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out))
           .array()) {
    rules.push_back(finding["rule"].toString().toStdString() + " " +
                    finding["message"].toString().toStdString());
  }
  return rules;
}

bool Has(const std::vector<std::string>& found, const std::string& rule) {
  for (const std::string& finding : found) {
    if (finding.starts_with(rule + " ")) return true;
  }
  return false;
}

TEST(CheckRulesTest, EachRuleFiresOnItsCaseAndNotBesideIt) {
  const Scratch scratch;
  // Every rule on, the notes too.
  const QString config = scratch.Write("all.ini", "[rules]\nRW025 = note\n");
  int n = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(std::string(c.rule) + ": " + c.what);
    const QString triggers =
        scratch.Write(QString("t%1.L5K").arg(n), c.triggers);
    const QString counter = scratch.Write(QString("c%1.L5K").arg(n), c.counter);
    ++n;
    const Outcome fired = RunRungwise(
        {"check", "--format", "json", "--config", config, triggers});
    ASSERT_NE(fired.exit_code, 2) << fired.err;
    const std::vector<std::string> found = RulesFound(fired);
    EXPECT_TRUE(Has(found, c.rule)) << ::testing::PrintToString(found);
    const Outcome quiet =
        RunRungwise({"check", "--format", "json", "--config", config, counter});
    ASSERT_NE(quiet.exit_code, 2) << quiet.err;
    const std::vector<std::string> none = RulesFound(quiet);
    EXPECT_FALSE(Has(none, c.rule)) << ::testing::PrintToString(none);
  }
}

// The project around the cases triggers nothing of its own: what each case
// finds is its rung's.
TEST(CheckRulesTest, TheProjectAloneIsClean) {
  const Scratch scratch;
  const QString config = scratch.Write("all.ini", "[rules]\nRW025 = note\n");
  const QString file =
      scratch.Write("clean.L5K", Project(Rung("XIC(Start)OTE(Horn)")));
  const Outcome outcome =
      RunRungwise({"check", "--format", "json", "--config", config, file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(RulesFound(outcome), std::vector<std::string>{});
}

// What the findings say, and the levels: the errors fail the check.
TEST(CheckRulesTest, FindingsNameWhatTheyFound) {
  const Scratch scratch;
  const QString file = scratch.Write(
      "many.L5K",
      Project(Rung("XIC(A)TON(T1,1000,0)") + Rung("XIC(B)TON(T1,2000,0)") +
              Rung("XIC(A)JSR(Drain,0)") + Rung("AFI()OTE(B)") +
              Rung("Scale(Scale_1,Raw_In,0)")));
  const Outcome outcome = RunRungwise({"check", file});
  EXPECT_EQ(outcome.exit_code, 1);
  const std::string f = file.toStdString();
  EXPECT_EQ(
      outcome.lines(),
      (std::vector<std::string>{
          f + ":24: warning: MainProgram/Main, rung 1: timer T1 of TON is "
              "already driven by TON in MainProgram/Main rung 0 (line 8 of "
              "the imported listing)",
          f + ":25: error: MainProgram/Main, rung 2: JSR to routine Drain, "
              "which program MainProgram does not hold (line 12 of the "
              "imported listing)",
          f + ":26: warning: MainProgram/Main, rung 3: rung is always false: "
              "AFI (always false) in series (line 15 of the imported listing)",
          f + ":27: error: MainProgram/Main, rung 4: Scale is given the "
              "constant 0 as operand 3, a parameter it writes (an output) "
              "(line 19 of the imported listing)"}));
}

}  // namespace
}  // namespace cli_test
