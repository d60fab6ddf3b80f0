#include "ladder/check.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/recording_canvas.h"
#include "tests/ladder/test_listings.h"

namespace ladder {

// Readable failures.
void PrintTo(const Diagnostic& d, std::ostream* os) {
  *os << (d.line + 1) << ": "
      << (d.severity == Diagnostic::Severity::kError ? "error" : "warning")
      << ": " << d.text;
}

namespace {

using testing::kExample;
using testing::Lines;

constexpr auto kError = Diagnostic::Severity::kError;
constexpr auto kWarning = Diagnostic::Severity::kWarning;

// One listing line and what the check should say about it, if anything.
struct Row {
  std::string text;
  std::optional<Diagnostic::Severity> severity;
  std::string finding;
};

void ExpectFindings(const std::vector<Row>& rows) {
  std::vector<std::string> lines;
  std::vector<Diagnostic> expected;
  for (const Row& row : rows) {
    if (row.severity) {
      expected.push_back(
          {static_cast<int>(lines.size()), *row.severity, row.finding});
    }
    lines.push_back(row.text);
  }
  EXPECT_EQ(CheckListing(Lines(lines)), expected);
}

TEST(CheckTest, FindsOneOfEach) {
  ExpectFindings({
      {"//COMM", kError, "//COMM without an operand"},
      {"XIC I9.9", kWarning, "XIC outside any rung"},
      {"SOR", {}, ""},
      {"XIC", kError, "XIC without an operand"},
      {"xic I0.0", kWarning,
       "xic is drawn as a function block; the mnemonic is XIC"},
      {"OTE Q0.0", {}, ""},
      {"EOR", {}, ""},
      {"EOR", kWarning, "EOR without a SOR"},
      {"SOR", kWarning, "rung has no EOR before the SOR on line 12"},
      {"BND", kError, "BND without an open BST"},
      {"NXB", kError, "NXB without an open BST"},
      {"SOR", {}, ""},
      {"BST", kWarning, "BST without a BND before the EOR on line 16"},
      {"OTE Q0.0", kWarning, "coil Q0.0 is already driven by OTE on line 6"},
      {"//LINE", {}, ""},
      {"EOR", {}, ""},
      {"END", {}, ""},
      {"", {}, ""},
      {"XIC I0.1", kWarning, "line after END on line 17"},
      // Closes the BST above, as it does in the drawing: no error.
      {"BND", {}, ""},
      {"OTE Q0.0", {}, ""},
  });
}

// Tokens past those a line draws are told of: a tag with spaces in it is
// drawn cut at the first, a remark of unquoted words shows the first.
TEST(CheckTest, OperandsTheDrawingIgnoresAreTold) {
  ExpectFindings({
      {"//COMM Pump station", kWarning,
       "//COMM shows only its first operand, \"Pump\"; 1 more ignored"},
      {"//COMM \"Pump station\"", {}, ""},
      {"//LINE Pump station", {}, ""},
      {"SOR 1", kWarning, "SOR takes no operand; 1 ignored"},
      {"XIC Arr[ 0 ]", kWarning,
       "XIC shows only its first operand, \"Arr[\"; 2 more ignored"},
      {"BST X", kWarning, "BST takes no operand; 1 ignored"},
      {"XIO \"A B\"", {}, ""},
      {"NXB", {}, ""},
      {"MOV A B", {}, ""},
      {"BND", {}, ""},
      {"OTE D E", kWarning,
       "OTE shows only its first operand, \"D\"; 1 more ignored"},
      // A long text is quoted by its first 64 characters.
      {"OTE " + std::string(100000, 'T') + " E", kWarning,
       "OTE shows only its first operand, \"" + std::string(64, 'T') +
           "\xE2\x80\xA6 (100000 bytes)\"; 1 more ignored"},
      {"EOR", {}, ""},
      {"END", {}, ""},
  });
}

TEST(CheckTest, TellsUtf16) {
  // "SOR\nEND\n" saved as UTF-16 with its byte-order mark: the listing ends
  // at the first NUL, after the mark and the S.
  const std::string bytes("\xFF\xFES\0O\0R\0\n\0E\0N\0D\0\n\0", 18);
  const std::vector<Diagnostic> found = CheckListing(Listing::FromBytes(bytes));
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0], (Diagnostic{0, kWarning,
                                  "file looks like UTF-16 (a NUL in every "
                                  "second byte); the listing ends at the "
                                  "first NUL, so save it as UTF-8"}));
}

// A UTF-8 byte-order mark stays part of line 1, which then is no SOR: the
// check says why before what follows from it.
TEST(CheckTest, TellsAByteOrderMark) {
  const std::vector<Diagnostic> found = CheckListing(
      Listing::FromBytes("\xEF\xBB\xBFSOR\nXIC A\nOTE B\nEOR\nEND\n"));
  ASSERT_GE(found.size(), 2u);
  EXPECT_EQ(found[0],
            (Diagnostic{0, kWarning,
                        "file starts with a UTF-8 byte-order mark, which is "
                        "drawn as part of line 1; save it without one"}));
  EXPECT_EQ(found[1].text, "\xEF\xBB\xBFSOR outside any rung");
  // The same bytes later in a line are no mark of the file's.
  EXPECT_TRUE(CheckListing(Listing::FromBytes(
                               "SOR\n//COMM \"\xEF\xBB\xBFnote\"\nEOR\nEND\n"))
                  .empty());
}

TEST(CheckTest, WellFormedListingHasNoFindings) {
  EXPECT_TRUE(CheckListing(Listing::FromBytes(kExample)).empty());
  EXPECT_TRUE(CheckListing(Listing()).empty());
}

TEST(CheckTest, OpenRungsAndGroupsAreReportedWhereTheyBegin) {
  const std::vector<std::vector<Row>> cases = {
      {{"SOR", kWarning, "rung has no EOR before END on line 4"},
       {"BST", kWarning, "BST without a BND before END on line 4"},
       {"XIC A", {}, ""},
       {"END", {}, ""}},
      {{"SOR", kWarning, "rung has no EOR before the end of the file"},
       {"BST", kWarning, "BST without a BND before the end of the file"},
       {"BST", {}, ""},
       {"BND", {}, ""}},
      // A group left open in one rung is warned about once, and a BND in a
      // later rung closes it.
      {{"SOR", {}, ""},
       {"BST", kWarning, "BST without a BND before the EOR on line 3"},
       {"EOR", {}, ""},
       {"SOR", {}, ""},
       {"BND", {}, ""},
       {"EOR", {}, ""}},
      // Outside a rung only remarks are at home.
      {{"//COMM note", {}, ""},
       {"//LINE a b", {}, ""},
       {"BST", kWarning, "BST outside any rung"},
       {"TON T1 100", kWarning, "TON outside any rung"},
       {"NXB", kWarning, "NXB outside any rung"},
       {"BND", kWarning, "BND outside any rung"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    ExpectFindings(cases[i]);
  }
}

TEST(CheckTest, ErrorsAfterEndAreStillReported) {
  const std::vector<Diagnostic> expected = {
      {1, kError, "XIC without an operand"},
      {1, kWarning, "line after END on line 1"},
      {3, kError, "BND without an open BST"},
  };
  EXPECT_EQ(CheckListing(Lines({"END", "XIC", "xic", "BND", "SOR"})), expected);
}

// The line at which drawing `lines` stops, if it does.
std::optional<int> StoppingLine(const std::vector<std::string>& lines) {
  const Listing listing = Lines(lines);
  LadderView ladder;
  ladder.SetListing(&listing);
  RecordingCanvas canvas;
  try {
    ladder.DrawListing(canvas);
  } catch (const LayoutError& error) {
    return error.line();
  }
  return std::nullopt;
}

std::optional<int> FirstError(const std::vector<std::string>& lines) {
  for (const Diagnostic& d : CheckListing(Lines(lines))) {
    if (d.severity == kError) return d.line;
  }
  return std::nullopt;
}

TEST(CheckTest, FirstErrorIsWhereTheDrawingStops) {
  const std::vector<std::vector<std::string>> cases = {
      {"SOR", "XIC I0.0", "OTE Q0.0", "EOR", "END"},
      {"SOR", "XIO", "EOR"},
      {"OTL"},
      {"SOR", "OTU", "EOR"},
      {"SOR", "OTE \"\"", "EOR"},  // an empty tag is still a tag
      {"//COMM", "//LINE"},
      {"xic", "XIC\t", "EOR"},
      {"SOR", "NXB", "EOR"},
      {"SOR", "BST", "NXB", "BND", "BND", "EOR"},
      {"SOR", "BST", "NXB", "NXB", "BND", "EOR"},
      {"SOR", "BST", "EOR", "END", "BND", "NXB"},
      {"END", "XIC"},
  };
  for (const std::vector<std::string>& lines : cases) {
    std::string trace;
    for (const std::string& line : lines) trace += line + "|";
    SCOPED_TRACE(trace);
    EXPECT_EQ(FirstError(lines), StoppingLine(lines));
  }
}

}  // namespace
}  // namespace ladder
