// An export with a rung that cannot be read: render, report and the PDF
// show the rest and the rung as its error, check finds it, import refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <string>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

constexpr char kBroken[] =
    "PROGRAM P\n\tROUTINE R\n\t\tN: XIC(Start)OTE(Motor);\n"
    "\t\tRC: \"Seal in\";\n\t\tN: XIC(Motor)[OTE(Seal);\n"
    "\t\tN: XIC(Stop)OTE(Lamp);\n\tEND_ROUTINE\nEND_PROGRAM\n";

bool Reddish(QRgb rgb) {
  return qRed(rgb) > 200 && qGreen(rgb) < 160 && qBlue(rgb) < 160;
}
bool Dark(QRgb rgb) { return qRed(rgb) + qGreen(rgb) + qBlue(rgb) < 200; }

// Rows of the picture holding a pixel, from x_from to x_to, that is `what`.
int RowsWith(const QImage& image, bool (*what)(QRgb), int x_from, int x_to) {
  int rows = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = x_from; x < x_to; ++x) {
      if (what(image.pixel(x, y))) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(BrokenRungTest, RenderDrawsTheRestAndTellsTheRung) {
  const Scratch scratch;
  const QString file = scratch.Write("broken.L5K", kBroken);
  const std::string message =
      file.toStdString() + ":5:16: error: P/R, rung 1: '[' is not closed\n";
  const QString png = scratch.Path("out.png");
  const Outcome render =
      RunRungwise({"render", file, "-o", png, "--size", "760x300"});
  EXPECT_EQ(render.exit_code, 1);
  EXPECT_EQ(render.err, message);
  const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  // Red text between the rails: the comment's line and the error's.
  EXPECT_GE(RowsWith(image, Reddish, 55, 700), 2 * 6);
  // Both good rungs' coils: the rows of each circle's left side.
  EXPECT_GE(RowsWith(image, Dark, 659, 664), 2 * 10);

  const Outcome pdf =
      RunRungwise({"render", file, "-o", scratch.Path("out.pdf")});
  EXPECT_EQ(pdf.exit_code, 1);
  EXPECT_EQ(pdf.err, message);
  EXPECT_TRUE(QFile::exists(scratch.Path("out.pdf")));

  const Outcome report = RunRungwise({"report", file});
  EXPECT_EQ(report.exit_code, 0);
  ASSERT_FALSE(report.lines().empty());
  EXPECT_EQ(report.lines()[0],
            "error " + message.substr(0, message.size() - 1) + ".");
  EXPECT_EQ(report.lines()[1], "lines 12");
  EXPECT_EQ(report.lines()[2], "count 12");

  const QString listing = scratch.Path("out.txt");
  const Outcome import = RunRungwise({"import", file, "-o", listing});
  EXPECT_EQ(import.exit_code, 2);
  EXPECT_EQ(import.err, message);
  EXPECT_FALSE(QFile::exists(listing));
}

}  // namespace
}  // namespace cli_test
