// rungwise render --whole and the size that report prints: one picture of
// the whole drawing, and a clear refusal of a PNG too large to hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <cstdint>
#include <string>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// The "size W H" line of rungwise report.
QSize ReportedSize(const QString& listing) {
  const Outcome outcome = RunRungwise({"report", listing});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  for (const std::string& line : outcome.lines()) {
    int width = 0;
    int height = 0;
    if (std::sscanf(line.c_str(), "size %d %d", &width, &height) == 2) {
      return QSize(width, height);
    }
  }
  ADD_FAILURE() << "no size line";
  return {};
}

TEST(WholeTest, PngHoldsBothRailsAndEveryRung) {
  const Scratch scratch;
  // A listing the window would show only in part: wide and long.
  std::string text;
  for (int rung = 0; rung < 30; ++rung) {
    text += "SOR\nXIC Line2_Infeed_Conveyor_Photoeye_Blocked\n";
    text += "XIO Line2_Infeed_Conveyor_Jam_Detected\nXIC Line2_Auto\nOTE Q" +
            std::to_string(rung) + "\nEOR\n";
  }
  text += "END\n";
  const QString listing = scratch.Write("wide.txt", text);
  const QSize size = ReportedSize(listing);
  EXPECT_GT(size.width(), 752);
  EXPECT_GT(size.height(), 30 * 60);

  const QString out = scratch.Path("whole.png");
  const Outcome outcome =
      RunRungwise({"render", listing, "--whole", "-o", out});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(image.size(), size);
  // Both rails run the picture's whole height; the END wire is its last
  // drawing, near the bottom.
  for (const int y : {0, size.height() / 2, size.height() - 1}) {
    EXPECT_EQ(image.pixel(49, y) & 0xffffff, 0xff0000u) << y;
    EXPECT_EQ(image.pixel(size.width() - 2, y) & 0xffffff, 0xff0000u) << y;
  }
  bool end_wire = false;
  for (int y = size.height() - 40; y < size.height(); ++y) {
    end_wire = end_wire || (image.pixel(size.width() / 2, y) & 0xffffff) == 0;
  }
  EXPECT_TRUE(end_wire);
}

TEST(WholeTest, FittingListingIsItsFixedPicture) {
  const Scratch scratch;
  const QString out = scratch.Path("whole.png");
  ASSERT_EQ(RunRungwise({"render", "examples/temp.txt", "--whole", "-o", out})
                .exit_code,
            0);
  const QImage image = QImage(out).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(image.size(), ReportedSize("examples/temp.txt"));
  EXPECT_EQ(image.width(), 752);
  EXPECT_EQ(image.pixel(750, 5) & 0xffffff, 0xff0000u);
}

TEST(WholeTest, TooTallForPngNamesSvg) {
  const Scratch scratch;
  std::string text;
  for (int rung = 0; rung < 700; ++rung) {
    text += "SOR\nXIC Line2_Infeed_Conveyor_Photoeye_Blocked\nOTE Q0\nEOR\n";
  }
  const QString listing = scratch.Write("tall.txt", text);
  const QSize size = ReportedSize(listing);
  ASSERT_GT(size.height(), 32767);

  const QString png = scratch.Path("tall.png");
  const Outcome refused =
      RunRungwise({"render", listing, "--whole", "-o", png});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("SVG"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find(std::to_string(size.height())), std::string::npos)
      << refused.err;
  EXPECT_FALSE(QFile::exists(png));

  const QString svg = scratch.Path("tall.svg");
  ASSERT_EQ(RunRungwise({"render", listing, "--whole", "-o", svg}).exit_code,
            0);
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), u"svg");
  EXPECT_EQ(xml.attributes().value("width").toInt(), size.width());
  EXPECT_EQ(xml.attributes().value("height").toInt(), size.height());
  // The last rung's number is in it.
  file.seek(0);
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains("00699"));
}

// Each side within a PNG's, but more pixels than one image holds.
TEST(WholeTest, TooManyPixelsForPngNamesSvg) {
  const Scratch scratch;
  std::string text = "SOR\nXIC " + std::string(2900, 'A') + "\nXIC B\nEOR\n";
  for (int rung = 0; rung < 520; ++rung) text += "SOR\nXIC I0.0\nEOR\n";
  const QString listing = scratch.Write("big.txt", text);
  const QSize size = ReportedSize(listing);
  ASSERT_LE(size.width(), 32767);
  ASSERT_LE(size.height(), 32767);
  ASSERT_GT(int64_t{size.width()} * size.height(), int64_t{1} << 29);
  const QString png = scratch.Path("big.png");
  const Outcome refused =
      RunRungwise({"render", listing, "--whole", "-o", png});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("SVG"), std::string::npos) << refused.err;
  EXPECT_FALSE(QFile::exists(png));
}

}  // namespace
}  // namespace cli_test
