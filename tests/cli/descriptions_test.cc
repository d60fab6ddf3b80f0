// rungwise render and report draw an export's tag descriptions unless told
// --descriptions off.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kExport = "tests/exports/data/descriptions.L5X";

// Pixels in the descriptions' colour, or near it where antialiased.
int DescriptionPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = image.pixel(x, y);
      if (qRed(rgb) < 90 && qGreen(rgb) > 60 && qBlue(rgb) > 100 &&
          qBlue(rgb) - qRed(rgb) > 60) {
        ++n;
      }
    }
  }
  return n;
}

TEST(DescriptionsTest, RenderDrawsThemUnlessTurnedOff) {
  const Scratch scratch;
  int heights[2] = {0, 0};
  int pixels[2] = {0, 0};
  const char* settings[2] = {"on", "off"};
  for (int k = 0; k < 2; ++k) {
    const QString png = scratch.Path(QString("%1.png").arg(k));
    const Outcome outcome =
        RunRungwise({"render", kExport, "--whole", "--descriptions",
                     settings[k], "-o", png});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    const QImage image = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    heights[k] = image.height();
    pixels[k] = DescriptionPixels(image);
  }
  EXPECT_GT(pixels[0], 500);
  EXPECT_EQ(pixels[1], 0);
  // The room made above the rows for them goes with them.
  EXPECT_GT(heights[0], heights[1]);

  const Outcome bad = RunRungwise({"report", kExport, "--descriptions", "yes"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--descriptions wants on or off"), std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace cli_test
