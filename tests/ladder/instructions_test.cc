#include "ladder/instructions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// The names and roles of a line's operands, "Name:role" each.
std::vector<std::string> Described(const std::string& line) {
  static constexpr const char* kRoles[] = {
      "read", "write", "both", "keyword", "routine", "label", "not a tag"};
  Tokens tokens;
  Tokenize(line, &tokens, Encoding::kUtf8);
  std::vector<std::string> out;
  for (size_t j = 1; j < tokens.size(); ++j) {
    const Operand operand = OperandOf(tokens, j);
    out.push_back(std::string(operand.name) + ":" +
                  kRoles[static_cast<int>(operand.role)]);
  }
  return out;
}

// Operands by the names an engineer reads on the instruction's block.
TEST(InstructionTableTest, OperandsHaveTheirBlocksNamesAndRoles) {
  struct Case {
    std::string line;
    std::vector<std::string> operands;
  };
  const Case cases[] = {
      {"TON T 5000 0", {"Timer:both", "Preset:read", "Accum:read"}},
      {"RTO T ? ?", {"Timer:both", "Preset:read", "Accum:read"}},
      {"CTD C 10 0", {"Counter:both", "Preset:read", "Accum:read"}},
      {"MOV A B", {"Source:read", "Dest:write"}},
      {"CPT D A+B", {"Dest:write", "Expression:read"}},
      {"GEQ A B", {"Source A:read", "Source B:read"}},
      {"XIC A", {"Data bit:read"}},
      {"OTE A", {"Data bit:write"}},
      // JSR: the routine, how many inputs, then the inputs and the returns.
      {"JSR Calc 2 In1 In2 Out1",
       {"Routine name:routine", "Input count:not a tag", "Input par:read",
        "Input par:read", "Return par:write"}},
      {"JSR Calc 0 Out1",
       {"Routine name:routine", "Input count:not a tag", "Return par:write"}},
      {"SBR P1 P2", {"Input par:write", "Input par:write"}},
      {"RET R1", {"Return par:read"}},
      {"JMP Skip", {"Label name:label"}},
      {"FAL C 10 0 ALL D S",
       {"Control:write", "Length:read", "Position:read", "Mode:keyword",
        "Dest:write", "Expression:read"}},
      {"SFP Seq Pause", {"SFC routine name:routine", "Target state:keyword"}},
      {"PCMD Ph Start R",
       {"Phase name:not a tag", "Command:keyword", "Result:write"}},
      {"EVENT Task1", {"Task:not a tag"}},
      // A contact shows its first operand alone; a block reads operands
      // past those it names; a block nobody knows reads all, unnamed.
      {"XIC A B", {"Data bit:read", ":not a tag"}},
      {"MOV A B C", {"Source:read", "Dest:write", ":read"}},
      {"MyBlock X", {":read"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Described(c.line), c.operands) << c.line;
  }
}

// The controller reads a mnemonic in any case; the listing draws a symbol
// or a mark only for its own spelling.
TEST(InstructionTableTest,
     LetterCaseIsTheControllersForMeaningTheListingsForDrawing) {
  ASSERT_NE(FindInstruction("mov"), nullptr);
  EXPECT_EQ(FindInstruction("mov")->mnemonic, "MOV");
  EXPECT_EQ(FindInstruction("Ote")->mnemonic, "OTE");
  EXPECT_EQ(FindInstruction("to_bcd")->mnemonic, "TO_BCD");
  EXPECT_EQ(FindInstruction("MOVX"), nullptr);
  EXPECT_EQ(FindInstruction(""), nullptr);
  EXPECT_EQ(DrawnAs("XIC"), Drawn::kNormallyOpen);
  EXPECT_EQ(DrawnAs("xic"), Drawn::kBlock);
  EXPECT_EQ(DrawnAs("OTU"), Drawn::kUnlatchCoil);
  EXPECT_EQ(DrawnAs("//LINE"), Drawn::kTextBlock);
  EXPECT_EQ(DrawnAs("//line"), Drawn::kBlock);
  EXPECT_EQ(DrawnAs("BND"), Drawn::kBranchEnd);
  EXPECT_EQ(DrawnAs("MOV"), Drawn::kBlock);
  EXPECT_EQ(DrawnAs(""), Drawn::kBlock);
}

// Each mnemonic once, in capitals, so that a look-up in any case finds one.
TEST(InstructionTableTest, EachMnemonicOnceInCapitals) {
  std::set<std::string> seen;
  for (const Instruction& instruction : AllInstructions()) {
    const std::string name(instruction.mnemonic);
    EXPECT_TRUE(seen.insert(name).second) << name;
    for (const char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
    EXPECT_EQ(FindInstruction(name), &instruction) << name;
  }
  EXPECT_TRUE(TakesNoOperands(*FindInstruction("NOP")));
  EXPECT_FALSE(TakesNoOperands(*FindInstruction("SBR")));
  EXPECT_FALSE(TakesNoOperands(*FindInstruction("XIC")));
}

}  // namespace
}  // namespace ladder
