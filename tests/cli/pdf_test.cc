// rungwise render to a PDF: the document is read back with pdfinfo and
// pdftotext (poppler-utils), as a reviewer's tools would read it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// Runs a poppler tool; skips the test when it is not installed (outside CI).
std::string Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(30000) || process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed";
    return {};
  }
  return process.readAllStandardOutput().toStdString();
}

bool HavePoppler() {
  return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
         !QStandardPaths::findExecutable("pdfinfo").isEmpty();
}

#define REQUIRE_POPPLER()                                        \
  if (!HavePoppler()) {                                          \
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "no poppler"; \
    GTEST_SKIP() << "poppler-utils is not installed";            \
  }

int Pages(const QString& pdf) {
  const std::string info = Poppler("pdfinfo", {pdf});
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string PageText(const QString& pdf, int page) {
  const QString number = QString::number(page);
  return Poppler("pdftotext", {"-f", number, "-l", number, pdf, "-"});
}

// Occurrences of `word` not followed by a digit (In1 is not In10).
int Count(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos;
       at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') continue;
    ++count;
  }
  return count;
}

std::string Rungs(int count) {
  std::string text = "//COMM Long\n";
  for (int k = 0; k < count; ++k) {
    text += "SOR\nXIC In" + std::to_string(k) + "\nOTE Out" +
            std::to_string(k) + "\nEOR\n";
  }
  return text + "END\n";
}

std::string Number(int rung) {
  std::string text = std::to_string(rung);
  return std::string(5 - text.size(), '0') + text;
}

TEST(PdfTest, SixtyRungsFillFourPagesEachRungOnOneOfThem) {
  REQUIRE_POPPLER();
  const Scratch scratch;
  const QString listing = scratch.Write("long.txt", Rungs(60));
  const QString pdf = scratch.Path("long.pdf");
  const Outcome outcome = RunRungwise({"render", listing, "-o", pdf});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  // A rung is 60 rows; an A4 page with 15 mm margins holds about 1085
  // rows of the 752-row-wide diagram: 17 or 18 rungs, so four pages.
  ASSERT_EQ(Pages(pdf), 4);
  int rung = 0;
  for (int page = 1; page <= 4; ++page) {
    const std::string text = PageText(pdf, page);
    EXPECT_EQ(Count(text, "Page " + std::to_string(page) + " of 4"), 1);
    EXPECT_EQ(Count(text, listing.toStdString()), 1) << page;
    // The page's rungs follow on from the last page's, each whole: its
    // number, contact and coil on the same page.
    const int first = rung;
    while (rung < 60 && Count(text, Number(rung)) == 1) {
      EXPECT_EQ(Count(text, "In" + std::to_string(rung)), 1) << rung;
      EXPECT_EQ(Count(text, "Out" + std::to_string(rung)), 1) << rung;
      ++rung;
    }
    EXPECT_GE(rung - first, page < 4 ? 17 : 1) << "page " << page;
    EXPECT_LE(rung - first, 18) << "page " << page;
  }
  EXPECT_EQ(rung, 60);
  EXPECT_EQ(Count(Poppler("pdftotext", {pdf, "-"}), "[END]"), 1);
}

TEST(PdfTest, ARungTallerThanAPageIsCutAndNothingIsLostOrDoubled) {
  REQUIRE_POPPLER();
  // Rung 1 has forty rows of 50 pixels: 2000 rows, taller than a page.
  std::string text = "SOR\nXIC A\nOTE B\nEOR\nSOR\nBST\n";
  for (int row = 1; row <= 40; ++row) {
    if (row > 1) text += "NXB\n";
    text += "XIC R" + std::to_string(row) + "\n";
  }
  text += "BND\nOTE D\nEOR\nSOR\nXIC E\nOTE F\nEOR\nEND\n";
  const Scratch scratch;
  const QString listing = scratch.Write("tall.txt", text);
  const QString pdf = scratch.Path("tall.pdf");
  ASSERT_EQ(RunRungwise({"render", listing, "-o", pdf}).exit_code, 0);
  const int pages = Pages(pdf);
  ASSERT_EQ(pages, 4);
  // Rung 0 fits on page 1; the tall rung starts a page of its own and
  // runs over the next ones; rung 2 follows its end.
  EXPECT_EQ(Count(PageText(pdf, 1), "00000"), 1);
  EXPECT_EQ(Count(PageText(pdf, 1), "R1"), 0);
  EXPECT_EQ(Count(PageText(pdf, 2), "00001"), 1);
  EXPECT_EQ(Count(PageText(pdf, 2), "R1"), 1);
  EXPECT_EQ(Count(PageText(pdf, pages), "00002"), 1);
  const std::string all = Poppler("pdftotext", {pdf, "-"});
  for (int row = 1; row <= 40; ++row) {
    EXPECT_EQ(Count(all, "R" + std::to_string(row)), 1) << row;
  }
}

// Every rung's comment stands on the page of its rung: no page ends between
// them, not by a pixel. A comment taller than a page starts a fresh page.
TEST(PdfTest, ACommentIsOnThePageOfItsRung) {
  REQUIRE_POPPLER();
  // Rungs of one to four comment lines, some of three branches, and one
  // comment of 150 lines (1950 rows) at rung 70.
  std::string text = "//COMM Comments\n";
  for (int k = 0; k < 100; ++k) {
    const std::string tag = std::to_string(k);
    const int lines = k == 70 ? 150 : 1 + k % 4;
    if (k % 3 == 0 || k == 70) {
      text += "//LINE";
      for (int j = 0; j < lines; ++j) {
        text += " Cmt" + tag + "_" + std::to_string(j);
      }
      text += "\n";
    }
    text += k % 5 == 0 ? "SOR\nBST\nXIC A" + tag + "\nNXB\nXIC B" + tag +
                             "\nNXB\nXIC C" + tag + "\nBND\n"
                       : "SOR\nXIC In" + tag + "\n";
    text += "OTE Out" + tag + "\nEOR\n";
  }
  text += "END\n";
  const Scratch scratch;
  const QString listing = scratch.Write("comments.txt", text);
  const QString pdf = scratch.Path("comments.pdf");
  ASSERT_EQ(RunRungwise({"render", listing, "-o", pdf}).exit_code, 0);
  const int pages = Pages(pdf);
  std::vector<std::string> texts(static_cast<size_t>(pages) + 1);
  for (int page = 1; page <= pages; ++page) texts[page] = PageText(pdf, page);
  const auto page_of = [&](const std::string& word) {
    int found = 0;
    for (int page = 1; page <= pages; ++page) {
      if (Count(texts[page], word) > 0) {
        EXPECT_EQ(found, 0) << word << " on two pages";
        found = page;
      }
    }
    return found;
  };
  for (int k = 0; k < 100; ++k) {
    if (k % 3 != 0 || k == 70) continue;
    const std::string tag = std::to_string(k);
    const int rung = page_of("Out" + tag);
    for (int j = 0; j < 1 + k % 4; ++j) {
      EXPECT_EQ(page_of("Cmt" + tag + "_" + std::to_string(j)), rung)
          << "rung " << k << ", comment line " << j;
    }
  }
  // The tall comment starts a page that holds nothing of rung 69.
  const int tall = page_of("Cmt70_0");
  ASSERT_GT(tall, 1);
  EXPECT_EQ(page_of("Out69"), tall - 1);
  EXPECT_GT(page_of("Cmt70_149"), tall);
  // Drawn page by page, each of its lines is on one page, in order.
  int last = tall;
  for (int j = 0; j < 150; ++j) {
    const int page = page_of("Cmt70_" + std::to_string(j));
    EXPECT_GE(page, last) << "line " << j;
    last = page;
  }
}

// A diagram far wider than a page is printed at half its size, cut across
// into columns of pages, rather than shrunk till nothing can be read: the
// left of each rung on the first page, its coil on the last.
TEST(PdfTest, AWideDiagramIsCutAcrossPages) {
  REQUIRE_POPPLER();
  std::string sum;
  for (int k = 0; k < 14; ++k) {
    if (k > 0) sum += "+";
    sum +=
        "Tank_" + std::to_string(k) + ".Level_Value*Scale_" + std::to_string(k);
  }
  const Scratch scratch;
  const QString listing = scratch.Write(
      "wide.txt", "SOR\nXIC Run\nCPT Total_Level " + sum +
                      "\nOTE Done\nEOR\nSOR\nXIC Left_A\nOTE Right_B\nEOR\n"
                      "END\n");
  const Outcome size = RunRungwise({"report", listing});
  ASSERT_NE(size.out.find("size 3026 256"), std::string::npos) << size.out;
  const QString pdf = scratch.Path("wide.pdf");
  ASSERT_EQ(RunRungwise({"render", listing, "-o", pdf}).exit_code, 0);
  // 3026 pixels at half size on a page 180 mm (680 pixels) wide.
  ASSERT_EQ(Pages(pdf), 3);
  const std::string first = PageText(pdf, 1);
  const std::string last = PageText(pdf, 3);
  EXPECT_EQ(Count(first, "Page 1 of 3"), 1);
  EXPECT_EQ(Count(first, "Run"), 1);
  EXPECT_EQ(Count(first, "Left_A"), 1);
  EXPECT_EQ(Count(first, "Done"), 0);
  EXPECT_EQ(Count(last, "Done"), 1);
  EXPECT_EQ(Count(last, "Right_B"), 1);
  EXPECT_EQ(Count(last, "Left_A"), 0);
  EXPECT_EQ(Count(Poppler("pdftotext", {pdf, "-"}), "[END]"), 1);
}

TEST(PdfTest, AnUnwritableOutputIsReported) {
  const Scratch scratch;
  const QString listing = scratch.Write("a.txt", Rungs(1));
  const Outcome outcome = RunRungwise(
      {"render", listing, "-o", scratch.Path("no-such-folder/a.pdf")});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find("Cannot write file"), std::string::npos);
}

}  // namespace
}  // namespace cli_test
