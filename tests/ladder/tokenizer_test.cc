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
  EXPECT_EQ(Tokenize(GetParam().line, Encoding::kUtf8), GetParam().tokens);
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
  Tokenize("short \"a\"\"b\"", &tokens, Encoding::kUtf8);
  Tokenize(line, &tokens, Encoding::kUtf8);
  ASSERT_EQ(tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(tokens[i], expected[i]);
}

}  // namespace
}  // namespace ladder

namespace ladder {
namespace {

// Multi-byte characters are stepped over whole: in GB a lead byte 0x81-0xFE
// takes the next byte whatever it is, in separators and quotes alike; UTF-8
// steps by its sequences.
struct EncodedCase {
  const char* name;
  Encoding encoding;
  std::string line;
  std::vector<std::string> tokens;
};

TEST(MultiByteTokenTest, LaterBytesNeitherSeparateNorQuote) {
  const std::vector<EncodedCase> cases = {
      {"GbLeadBeforeSpace",
       Encoding::kGb18030,
       "AB\x81 CDEFGHIJKL",
       {"AB\x81 CDEFGHIJKL"}},
      {"GbLeadBeforeControlByte",
       Encoding::kGb18030,
       "MOV a\xC4\x01"
       "b c",
       {"MOV",
        "a\xC4\x01"
        "b",
        "c"}},
      {"GbLeadTakesTheClosingQuote",
       Encoding::kGb18030,
       "//COMM \"A\xB0\"B\" C",
       {"//COMM", "A\xB0\"B", "C"}},
      // The lead byte takes the first quote of the pair; the second closes,
      // and y" is a token of its own.
      {"GbLeadTakesOneOfADoubledQuote",
       Encoding::kGb18030,
       "\"x\xB0\"\"y\"",
       {"x\xB0\"", "y\""}},
      {"GbLeadAtTheEnd", Encoding::kGb18030, "A \xB0", {"A", "\xB0"}},
      {"GbTwoByteCharacters",
       Encoding::kGb18030,
       "//COMM \xCD\xA3\xD6\xB9 x",
       {"//COMM", "\xCD\xA3\xD6\xB9", "x"}},
      // A byte above 0x7F that starts no GB character is one byte.
      {"GbByteFF", Encoding::kGb18030, "A\xFF B", {"A\xFF", "B"}},
      {"GbByte80", Encoding::kGb18030, "A\x80 B", {"A\x80", "B"}},
      // The same bytes in a line read as UTF-8: 0x81 starts no sequence.
      {"Utf8StrayByte",
       Encoding::kUtf8,
       "AB\x81 CDEFGHIJKL",
       {"AB\x81", "CDEFGHIJKL"}},
      {"Utf8Sequences",
       Encoding::kUtf8,
       "//COMM \"停止 水位\" 指示",
       {"//COMM", "停止 水位", "指示"}},
  };
  for (const EncodedCase& c : cases) {
    EXPECT_EQ(Tokenize(c.line, c.encoding), c.tokens) << c.name;
    Tokens tokens;
    Tokenize(c.line, &tokens, c.encoding);
    EXPECT_EQ(
        std::vector<std::string>(tokens.all().begin(), tokens.all().end()),
        c.tokens)
        << c.name;
  }
}

}  // namespace
}  // namespace ladder
