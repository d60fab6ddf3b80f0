#include "ladder/tokenizer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ladder {
namespace {

struct TokenCase {
  const char* name;
  std::string line;
  std::vector<std::string> tokens;
};

void PrintTo(const TokenCase& c, std::ostream* out) { *out << c.name; }

class TokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, SplitsLine) {
  EXPECT_EQ(Tokenize(GetParam().line), GetParam().tokens);
}

// "\xCB\xCE\xCC\xE5" is 宋体 in GB2312; the second byte of many GB2312
// characters is not ASCII, and none lies in the separator range.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenizerTest,
    ::testing::Values(
        TokenCase{"Empty", "", {}},
        TokenCase{"OnlyBlanks", " \t \x01\x1f ", {}},
        TokenCase{"Spaces", "XIC   I0.0", {"XIC", "I0.0"}},
        TokenCase{"Tab", "XIC\tI0.0", {"XIC", "I0.0"}},
        TokenCase{"LeadingTrailing", "  OTE Q0.0  ", {"OTE", "Q0.0"}},
        TokenCase{"ControlBytesSeparate",
                  "A\x02"
                  "B\x20"
                  "C",
                  {"A", "B", "C"}},
        TokenCase{"Commas", "MOV A,B x,,y", {"MOV", "A,B", "x,,y"}},
        TokenCase{"LowerCase", "xic I0.0", {"xic", "I0.0"}},
        TokenCase{
            "QuotedKeepsSpaces", "//COMM \"Motor on\"", {"//COMM", "Motor on"}},
        TokenCase{
            "UnquotedWordsSplit", "//COMM Motor on", {"//COMM", "Motor", "on"}},
        TokenCase{"DoubledQuote",
                  "//COMM \"say \"\"hi\"\"\"",
                  {"//COMM", "say \"hi\""}},
        TokenCase{"EmptyQuoted", "//COMM \"\"", {"//COMM", ""}},
        TokenCase{"LoneQuoteAtEnd", "//COMM \"", {"//COMM", ""}},
        TokenCase{"UnclosedRunsToEnd", "//COMM \"a b  c", {"//COMM", "a b  c"}},
        TokenCase{"UnclosedWithDoubled", "\"a\"\"b c", {"a\"b c"}},
        TokenCase{"TextAfterCloseStartsToken", "\"ab\"cd e", {"ab", "cd", "e"}},
        TokenCase{"QuoteInsideUnquoted", "ab\"cd\" e", {"ab\"cd\"", "e"}},
        TokenCase{"TwoQuotedBackToBack", "\"a\" \"b\"", {"a", "b"}},
        TokenCase{"ChineseUtf8", "//COMM 电机启动", {"//COMM", "电机启动"}},
        TokenCase{"ChineseGb2312",
                  "//COMM \xCB\xCE\xCC\xE5 x",
                  {"//COMM", "\xCB\xCE\xCC\xE5", "x"}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) {
      return std::string(info.param.name);
    });

TEST(TokenizerReuseTest, CollapsedTokensStayValidAcrossALine) {
  // Several collapsed tokens on one line must not dangle when storage grows.
  std::string line;
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) {
    const std::string number = std::to_string(i);
    line += '"';
    line += number;
    line += "\"\"q\" ";
    expected.push_back(std::to_string(i) + "\"q");
  }
  Tokens tokens;
  Tokenize("short \"a\"\"b\"", &tokens);
  Tokenize(line, &tokens);
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tokens[i], expected[i]);
}

}  // namespace
}  // namespace ladder
