// How an export is drawn where it differs from a plain listing: the rungs
// numbered as the export numbers them, each routine in its own columns.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// A routine one rung of which reaches far right, and one of short rungs.
constexpr char kTwoRoutines[] =
    "PROGRAM Line\n"
    "\tROUTINE Wide\n"
    "\t\tN: XIC(A1)XIC(A2)XIC(A3)XIC(A4)XIC(A5)XIC(A6)XIC(A7)XIC(A8)XIC(A9)"
    "XIC(A10)XIC(A11)XIC(A12)OTE(Out_Wide);\n"
    "\t\tN: XIC(B)OTE(Out_B);\n"
    "\tEND_ROUTINE\n"
    "\tROUTINE Narrow\n"
    "\t\tN: XIC(C)OTE(Out_C);\n"
    "\t\tN: XIC(D)OTE(Out_D);\n"
    "\tEND_ROUTINE\n"
    "END_PROGRAM\n";

std::string FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll().toStdString();
}

// The texts of digits an SVG picture shows, in the order drawn.
std::vector<std::string> NumbersIn(const std::string& svg) {
  std::vector<std::string> numbers;
  const QRegularExpression text(">([0-9]{5,})</text>");
  auto it = text.globalMatch(QString::fromStdString(svg));
  while (it.hasNext()) numbers.push_back(it.next().captured(1).toStdString());
  return numbers;
}

// The report's "box I LEFT RIGHT TOP BOTTOM" of line `line`.
std::vector<int> BoxOf(const Outcome& report, int line) {
  const std::string prefix = "box " + std::to_string(line) + " ";
  for (const std::string& text : report.lines()) {
    if (text.rfind(prefix, 0) != 0) continue;
    std::vector<int> box;
    for (const QString& part :
         QString::fromStdString(text.substr(prefix.size())).split(' ')) {
      box.push_back(part.toInt());
    }
    return box;
  }
  ADD_FAILURE() << "no box for line " << line;
  return {0, 0, 0, 0};
}

bool RedNear(const QImage& image, int x, int y) {
  for (int dx = -1; dx <= 1; ++dx) {
    const QColor c = image.pixelColor(x + dx, y);
    if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
  }
  return false;
}

TEST(ExportLayoutTest, RungsAreNumberedAsTheExportNumbersThem) {
  const Scratch scratch;
  const QString two = scratch.Write("two.L5K", kTwoRoutines);
  struct Case {
    QString file;
    std::vector<std::string> numbers;
  };
  const std::vector<Case> cases = {
      // From 0 in each routine.
      {two, {"00000", "00001", "00000", "00001"}},
      // A one-rung export of rung 7 draws rung 7.
      {SourceDir() + "/tests/exports/data/one_rung.L5X", {"00007"}},
  };
  for (const Case& c : cases) {
    const QString svg = scratch.Path("out.svg");
    const Outcome outcome =
        RunRungwise({"render", c.file, "--whole", "-o", svg});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(NumbersIn(FileBytes(svg)), c.numbers) << c.file.toStdString();
  }
  // The report gives both: the routine's number and the place in the file.
  const Outcome report = RunRungwise({"report", two});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  std::vector<std::string> rungs;
  for (const std::string& line : report.lines()) {
    if (line.rfind("rung ", 0) == 0) rungs.push_back(line);
  }
  EXPECT_EQ(rungs, (std::vector<std::string>{
                       "rung 1 0 0 Line/Wide", "rung 16 1 1 Line/Wide",
                       "rung 21 0 2 Line/Narrow", "rung 25 1 3 Line/Narrow"}));
  // The listing imported from it is a plain listing: its numbers count on
  // through the file, as they always have.
  const QString listing = scratch.Path("two.txt");
  ASSERT_EQ(RunRungwise({"import", two, "-o", listing}).exit_code, 0);
  const QString svg = scratch.Path("listing.svg");
  ASSERT_EQ(RunRungwise({"render", listing, "--whole", "-o", svg}).exit_code,
            0);
  EXPECT_EQ(NumbersIn(FileBytes(svg)),
            (std::vector<std::string>{"00000", "00001", "00002", "00003"}));
}

TEST(ExportLayoutTest, EachRoutineHasItsOwnCoilColumnAndRail) {
  const Scratch scratch;
  const QString two = scratch.Write("two.L5K", kTwoRoutines);
  // Lines: 0 remark Wide, 1 SOR, 2-13 contacts, 14 coil, 15 EOR, 16 SOR,
  // 17 contact, 18 coil, 19 EOR, 20 remark Narrow, 21 SOR, 22, 23 coil ...
  const Outcome report = RunRungwise({"report", two, "--size", "1200x600"});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  const std::vector<int> wide_coil = BoxOf(report, 14);
  const std::vector<int> wide_second = BoxOf(report, 18);
  const std::vector<int> narrow_coil = BoxOf(report, 23);
  const std::vector<int> narrow_remark = BoxOf(report, 20);
  // The wide routine's coils stand right of its long row, in one column.
  EXPECT_GT(wide_coil[0], BoxOf(report, 13)[1] - 20);
  EXPECT_EQ(wide_second[0], wide_coil[0]);
  // The narrow routine keeps the fixed column and rail.
  EXPECT_EQ(narrow_coil[0], 640);
  EXPECT_EQ(narrow_coil[1], 700);
  EXPECT_EQ(narrow_remark[1], 750);
  const int wide_rail = BoxOf(report, 0)[1];
  EXPECT_GT(wide_rail, wide_coil[1]);

  // The picture: each routine's rail in its column, joined where they meet.
  const QString png = scratch.Path("two.png");
  ASSERT_EQ(RunRungwise({"render", two, "--whole", "-o", png}).exit_code, 0);
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), wide_rail + 2);
  const int in_wide = BoxOf(report, 16)[2] + 20;
  const int in_narrow = BoxOf(report, 21)[2] + 20;
  EXPECT_TRUE(RedNear(image, wide_rail, in_wide));
  EXPECT_FALSE(RedNear(image, 750, in_wide));
  EXPECT_TRUE(RedNear(image, 750, in_narrow));
  EXPECT_FALSE(RedNear(image, wide_rail, in_narrow));
  // No gap: the rail runs from one column to the other above the remark.
  const int seam = narrow_remark[2] - 5;
  for (int x = 752; x < wide_rail - 1; x += 17) {
    EXPECT_TRUE(RedNear(image, x, seam) || RedNear(image, x, seam - 1) ||
                RedNear(image, x, seam + 1))
        << x;
  }
  for (int y = 2; y < image.height() - 2; y += 7) {
    EXPECT_TRUE(RedNear(image, y < seam ? wide_rail : 750, y)) << y;
  }
}

std::string LongRungs() {
  std::string rung = "\t\tN: ";
  for (int k = 1; k <= 20; ++k) {
    rung += "XIC(Permissive_" + std::to_string(k) + "_Healthy)";
  }
  return "PROGRAM Line\n\tROUTINE Conveyor\n" + rung +
         "OTE(Conveyor_Run);\n\t\tN: XIC(A)OTE(B);\n\tEND_ROUTINE\n"
         "END_PROGRAM\n";
}

// A rung of 20 contacts wraps at 1200 pixels unless told otherwise: the
// picture is no wider than the wrap width, or as wide as the rung.
TEST(ExportLayoutTest, RenderWrapsAtTheWidthItIsGiven) {
  const Scratch scratch;
  const QString file = scratch.Write("long.L5K", LongRungs());
  struct Case {
    QStringList wrap;
    int least;
    int most;
  };
  // Unwrapped, 20 contacts of tags of 20 or 21 characters stand at least
  // 20 * (20 * 7) pixels apart.
  const std::vector<Case> cases = {
      {{}, 1000, 1200},
      {{"--wrap", "900"}, 800, 900},
      {{"--wrap", "none"}, 20 * 140, 20 * 160 + 400},
  };
  for (const Case& c : cases) {
    const QString png = scratch.Path("long.png");
    const Outcome outcome =
        RunRungwise(QStringList{"render", file, "--whole", "-o", png} + c.wrap);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const QImage image(png);
    EXPECT_GE(image.width(), c.least) << c.wrap.join(' ').toStdString();
    EXPECT_LE(image.width(), c.most) << c.wrap.join(' ').toStdString();
  }
  for (const char* bad : {"500", "wide", "-1"}) {
    const Outcome outcome = RunRungwise(
        {"render", file, "-o", scratch.Path("x.png"), "--wrap", bad});
    EXPECT_EQ(outcome.exit_code, 2) << bad;
    EXPECT_NE(outcome.err.find("--wrap wants a width of at least 800"),
              std::string::npos)
        << outcome.err;
  }
}

// The picture of a diff wraps an export's changed rungs as the diagram does.
TEST(ExportLayoutTest, DiffPicturesWrapLongRungs) {
  const Scratch scratch;
  const std::string before = LongRungs();
  std::string after = before;
  after.replace(after.find("Permissive_7_Healthy"), 20, "Permissive_7_Checked");
  const QString old_file = scratch.Write("old.L5K", before);
  const QString new_file = scratch.Write("new.L5K", after);
  const QString png = scratch.Path("diff.png");
  const Outcome outcome = RunRungwise({"diff", old_file, new_file, "-o", png});
  ASSERT_EQ(outcome.exit_code, 1) << outcome.err;
  const QImage image(png);
  ASSERT_FALSE(image.isNull());
  // Unwrapped, the rung alone is over 2,800 pixels wide.
  EXPECT_LE(image.width(), 1250);
}

// The PDF wraps at the page's width: the long rung is on one page, no page
// goes on sideways, and every tag is there to be found.
TEST(ExportLayoutTest, PdfWrapsAtThePagesWidth) {
  if (RunProgram("pdfinfo", {"-v"}, {}, "pdfinfo").exit_code != 0) {
    GTEST_SKIP() << "poppler-utils is not installed";
  }
  const Scratch scratch;
  const QString file = scratch.Write("long.L5K", LongRungs());
  const QString pdf = scratch.Path("long.pdf");
  for (const QStringList& wrap :
       {QStringList{}, QStringList{"--wrap", "none"}}) {
    const Outcome outcome =
        RunRungwise(QStringList{"render", file, "-o", pdf} + wrap);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    const Outcome info = RunProgram("pdfinfo", {pdf}, {}, "pdfinfo");
    const size_t pages = info.out.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info.out;
    EXPECT_EQ(std::stoi(info.out.substr(pages + 6)), 1) << info.out;
    const std::string text =
        RunProgram("pdftotext", {pdf, "-"}, {}, "pdftotext").out;
    for (int k = 1; k <= 20; ++k) {
      EXPECT_NE(text.find("Permissive_" + std::to_string(k) + "_Healthy"),
                std::string::npos)
          << k;
    }
    EXPECT_NE(text.find("Conveyor_Run"), std::string::npos);
  }
}

}  // namespace
}  // namespace cli_test
