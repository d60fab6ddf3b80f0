// rungwise render: the PNG against golden pictures and known pixels, and the
// SVG as XML.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kExample = "examples/temp.txt";

constexpr QRgb kWhite = 0xffffff;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xff0000;
constexpr QRgb kBlue = 0x0000ff;
constexpr QRgb kYellow = 0xffff00;  // blue brush xor white
constexpr QRgb kGreen = 0x008000;   // pink brush xor white

QImage Render(const QStringList& arguments, const Scratch& scratch,
              const QString& directory = {}) {
  const QString out = scratch.Path("out.png");
  const Outcome outcome = RunRungwise(
      QStringList{"render"} + arguments + QStringList{"-o", out}, directory);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  return QImage(out).convertToFormat(QImage::Format_RGB32);
}

QRgb Pixel(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xffffff;
}

std::string Hex(QRgb rgb) { return QColor(rgb).name().toStdString(); }

TEST(RenderTest, KnownPixels) {
  struct Probe {
    int x;
    int y;
    QRgb rgb;
  };
  struct Case {
    QStringList arguments;
    std::vector<Probe> probes;
    QSize size = QSize(690, 389);
  };
  const std::vector<Case> cases = {
      {{kExample},
       {{48, 300, kWhite},  // the left rail is pixels 49 and 50
        {49, 300, kRed},
        {50, 300, kRed},
        {51, 300, kWhite},
        {150, 45, kBlack},  // contact bar of XIC I0.0
        {180, 70, kWhite},
        {5, 100, kWhite},
        {400, 170, kBlack}}},  // the END wire
      // The element mark (129,21)-(189,79) and the rung mark (0,-13)-(49,150):
      // white pen and blue or pink brush, combined by exclusive-or, right and
      // bottom edges left out.
      {{kExample, "--press", "150,50"},
       {{129, 21, kBlack},  // outline: white xor white
        {188, 78, kBlack},
        {189, 50, kBlack},  // past the mark: the wire is untouched
        {130, 22, kYellow},
        {180, 70, kYellow},
        {150, 45, kBlue},  // black bar xor blue stays visible
        {48, 100, kBlack},
        {47, 100, kGreen},
        {5, 0, kGreen},  // the mark starts above the picture
        {5, 149, kBlack},
        {5, 150, kWhite},
        {400, 300, kWhite}}},
      {{kExample, "--press", "25,100"}, {{5, 100, kGreen}, {180, 70, kWhite}}},
      // 200 rows high, the example scrolls by one step.
      {{kExample, "--scroll", "1", "--size", "690x200"},
       {{400, 150, kBlack}, {400, 170, kWhite}},
       QSize(690, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const Scratch scratch;
    const QImage image = Render(c.arguments, scratch);
    ASSERT_EQ(image.size(), c.size);
    for (const Probe& probe : c.probes) {
      EXPECT_EQ(Hex(Pixel(image, probe.x, probe.y)), Hex(probe.rgb))
          << "at " << probe.x << "," << probe.y;
    }
  }
}

// --scroll moves the scroll bar after the first redraw, so it reaches as far
// as the window's scroll bar does: to the range the diagram needs.
TEST(RenderTest, ScrollShowsTheDiagramFurtherDownWithinTheRange) {
  const Scratch scratch;
  std::string rungs;
  for (int i = 0; i < 20; ++i) rungs += "SOR\nXIC A\nEOR\n";
  const QString listing = scratch.Write("rungs.txt", rungs + "END\n");
  const QImage top = Render({listing}, scratch);
  const QImage down = Render({listing, "--scroll", "1"}, scratch);
  EXPECT_EQ(Hex(Pixel(top, 400, 50)), Hex(kBlack));  // the first rung's wire
  EXPECT_EQ(Hex(Pixel(down, 400, 30)), Hex(kBlack));
  EXPECT_EQ(Hex(Pixel(down, 400, 50)), Hex(kWhite));

  const Outcome report = RunRungwise({"report", listing});
  ASSERT_EQ(report.exit_code, 0) << report.err;
  ASSERT_GE(report.lines().size(), 3u);
  const std::string max = report.lines()[2];
  ASSERT_EQ(max.rfind("max ", 0), 0u) << max;
  ASSERT_GT(std::stoi(max.substr(4)), 1) << max;
  const QImage end = Render(
      {listing, "--scroll", QString::fromStdString(max.substr(4))}, scratch);
  EXPECT_EQ(Render({listing, "--scroll", "100000"}, scratch), end);
  // A diagram that fits the picture does not scroll at all.
  EXPECT_EQ(Render({kExample, "--scroll", "1"}, scratch),
            Render({kExample}, scratch));
}

// The text cells of an SVG picture: each <text> is preceded by the <rect> of
// its cell.
std::vector<QRect> TextCells(const QString& svg_path) {
  QFile file(svg_path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<QRect> cells;
  QRect last_rect;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == u"rect") {
      last_rect = QRect(a.value("x").toInt(), a.value("y").toInt(),
                        a.value("width").toInt(), a.value("height").toInt());
    } else if (xml.name() == u"text") {
      cells.push_back(last_rect);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return cells;
}

// Goldens are made on one machine and compared on another, whose fonts may
// set text a little differently. So: every pixel outside the text cells (each
// grown by its own height on every side, for glyphs that overhang the cell or
// a font of other widths) must match exactly, and at most 1% of all pixels
// may differ.
constexpr double kMostPixelsDiffering = 0.01;

TEST(RenderTest, MatchesGoldens) {
  QFile manifest(SourceDir() + "/tests/cli/golden/goldens.txt");
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream stream(&manifest);
  int compared = 0;
  while (!stream.atEnd()) {
    const QString line = stream.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    QStringList arguments =
        line.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    const QString name = arguments.takeFirst();
    SCOPED_TRACE(name.toStdString());
    ++compared;

    const Scratch scratch;
    const QImage image = Render(arguments, scratch);
    const QString svg = scratch.Path("cells.svg");
    ASSERT_EQ(
        RunRungwise(QStringList{"render"} + arguments + QStringList{"-o", svg})
            .exit_code,
        0);
    std::vector<QRect> cells = TextCells(svg);
    for (QRect& cell : cells) {
      const int grow = cell.height();
      cell.adjust(-grow, -grow, grow, grow);
    }
    const QImage golden = QImage(SourceDir() + "/tests/cli/golden/" + name)
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), golden.size());

    int differing = 0;
    int outside_text = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (Pixel(image, x, y) == Pixel(golden, x, y)) continue;
        ++differing;
        const bool in_text =
            std::any_of(cells.begin(), cells.end(),
                        [&](const QRect& cell) { return cell.contains(x, y); });
        if (!in_text && outside_text++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " outside text is "
                        << Hex(Pixel(image, x, y)) << ", golden "
                        << Hex(Pixel(golden, x, y));
        }
      }
    }
    EXPECT_EQ(outside_text, 0);
    EXPECT_LE(differing, kMostPixelsDiffering * image.width() * image.height());
  }
  EXPECT_GT(compared, 0) << "no goldens listed";
}

// The top left corners of the boxes a picture shows: a black pixel from
// which a black line runs 30 pixels down and 8 right, with none left of it.
std::vector<QPoint> BoxCorners(const QImage& image) {
  std::vector<QPoint> corners;
  const auto black = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           Pixel(image, x, y) == kBlack;
  };
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 1; x < image.width(); ++x) {
      if (!black(x, y) || black(x - 1, y) || black(x, y - 1)) continue;
      bool corner = true;
      for (int d = 1; d <= 30 && corner; ++d) corner = black(x, y + d);
      for (int d = 1; d <= 8 && corner; ++d) corner = black(x + d, y);
      if (corner) corners.emplace_back(x, y);
    }
  }
  return corners;
}

// In an export that made room, a contact's tag ends clear of the box of the
// block after it: no glyph of the tag touches the box's top line, which
// runs through the tag's row.
TEST(RenderTest, AnExportsTagEndsClearOfTheBlockAfterIt) {
  const Scratch scratch;
  const QString file = scratch.Write(
      "requests.L5K",
      "PROGRAM Line\n"
      "\tROUTINE Requests\n"
      "\t\tN: XIC(NOT_IMPLEMENTED)PXRQ(PXRQ_1,Msg_Path,0,Req,Resp)"
      "OTE(Done_Bit);\n"
      "\t\tN: XIC(NOT_IMPLEMENTED)HMIBC(HMI_Button_Control_1);\n"
      "\tEND_ROUTINE\n"
      "END_PROGRAM\n");
  const QImage image = Render({file, "--whole"}, scratch);
  const std::vector<QPoint> corners = BoxCorners(image);
  ASSERT_EQ(corners.size(), 2u);
  for (const QPoint corner : corners) {
    // The tag's row: 5 pixels above the box's top line to 7 below it.
    for (int y = corner.y() - 5; y <= corner.y() + 7; ++y) {
      for (int x = corner.x() - 2; x < corner.x(); ++x) {
        EXPECT_EQ(Pixel(image, x, y), kWhite)
            << "at " << x << "," << y << ", left of the box at " << corner.x()
            << "," << corner.y();
      }
    }
  }
}

TEST(RenderTest, WritesLadderPngFromTempTxtByDefault) {
  const Scratch scratch;
  scratch.Write("temp.txt", "SOR\nXIC I0.0\nOTE Q0.0\nEOR\nEND\n");
  const Outcome outcome =
      RunRungwise({"render", "--size", "300x200"}, scratch.dir());
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const QImage image(scratch.Path("ladder.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(300, 200));
  EXPECT_EQ(Hex(Pixel(image, 60, 50)), Hex(kBlack));  // wire to the contact
}

TEST(RenderTest, StoppedPassStillWritesWhatWasDrawn) {
  const Scratch scratch;
  // The coil line draws its wire, then finds no tag.
  const QString listing = scratch.Write("bad.txt", "SOR\nXIC I0.0\nOTE\nEOR\n");
  for (const QString& name : {QString("out.png"), QString("out.svg")}) {
    SCOPED_TRACE(name.toStdString());
    const QString out = scratch.Path(name);
    const Outcome outcome = RunRungwise({"render", listing, "-o", out});
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.err, "rungwise: List index out of bounds (1)\n");
    EXPECT_TRUE(QFileInfo::exists(out));
  }
  const QImage image(scratch.Path("out.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(Hex(Pixel(image, 400, 50)), Hex(kBlack));
  EXPECT_EQ(Hex(Pixel(image, 400, 110)), Hex(kWhite));  // no EOR, no next rung
}

TEST(RenderTest, UnreadableListingWritesNothing) {
  const Scratch scratch;
  const QString out = scratch.Path("out.png");
  const Outcome outcome =
      RunRungwise({"render", scratch.Path("missing.txt"), "-o", out});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_NE(outcome.err.find("Cannot open file"), std::string::npos);
  EXPECT_FALSE(QFileInfo::exists(out));
}

// An SVG element's name and attributes.
struct Element {
  QString name;
  QXmlStreamAttributes attributes;
  QString text;
};

std::vector<Element> ReadSvg(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  std::vector<Element> elements;
  bool inside = false;  // characters belong to the last element until it ends
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
      elements.push_back({xml.name().toString(), xml.attributes(), {}});
      inside = true;
    } else if (token == QXmlStreamReader::EndElement) {
      inside = false;
    } else if (token == QXmlStreamReader::Characters && inside) {
      elements.back().text += xml.text();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return elements;
}

TEST(RenderTest, SvgIsWellFormedAndBlendsTheMarks) {
  const Scratch scratch;
  const QString out = scratch.Path("press.svg");
  const Outcome outcome = RunRungwise({"render", kExample, "--press", "150,50",
                                       "--size", "640x300", "-o", out});
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  const std::vector<Element> elements = ReadSvg(out);
  ASSERT_GE(elements.size(), 2u);
  EXPECT_EQ(elements[0].name, "svg");
  EXPECT_EQ(elements[0].attributes.value("width"), u"640");
  EXPECT_EQ(elements[0].attributes.value("height"), u"300");
  EXPECT_EQ(elements[1].name, "rect");  // the white background
  EXPECT_EQ(elements[1].attributes.value("fill"), u"#ffffff");

  // The marks in pixel edges, strokes centred on the outline pixels.
  std::vector<std::string> blended;
  for (const Element& e : elements) {
    if (e.attributes.value("style") != u"mix-blend-mode:difference") continue;
    const auto a = [&e](const char* name) {
      return e.attributes.value(name).toString();
    };
    blended.push_back((e.name + " " + a("x") + "," + a("y") + " " + a("width") +
                       "x" + a("height") + " " + a("fill") + " " + a("stroke"))
                          .toStdString());
  }
  EXPECT_EQ(blended, (std::vector<std::string>{
                         "rect 129.5,21.5 59x57 #0000ff #ffffff",
                         "rect 0.5,-12.5 48x162 #ff7fff #ffffff"}));
}

// A block of 100,000 operands runs 12 million rows down; the SVG holds
// what meets the picture, as the PNG does (it held all of it, 46 MB).
TEST(RenderTest, SvgHoldsWhatMeetsThePicture) {
  const Scratch scratch;
  std::string block = "MOV";
  for (int i = 0; i < 100000; ++i) block += " V" + std::to_string(i);
  const QString listing =
      scratch.Write("block.txt", "SOR\n" + block + "\nEOR\n");
  const QString out = scratch.Path("block.svg");
  ASSERT_EQ(RunRungwise({"render", listing, "-o", out}).exit_code, 0);
  EXPECT_LT(QFileInfo(out).size(), 100000);
  int texts = 0;
  for (const Element& e : ReadSvg(out)) {
    for (const char* name : {"y", "y1", "y2"}) {
      if (!e.attributes.hasAttribute(name)) continue;
      const double y = e.attributes.value(name).toDouble();
      // Texts are kept while a glyph might reach the picture.
      EXPECT_TRUE(y > -150 && y < 389 + 150)
          << e.name.toStdString() << " at y " << y;
    }
    if (e.name == "text") ++texts;
  }
  EXPECT_GT(texts, 5);  // the operands that show are there
}

TEST(RenderTest, SvgTextIsEscaped) {
  const Scratch scratch;
  // A quoted remark holding markup, quotes and a control character.
  const QString listing = scratch.Write(
      "remark.txt", "//COMM \"<a & b> \"\"q\"\" 'x'\x01\"\nTON \xE5\xAE\x9A\n");
  const QString out = scratch.Path("remark.svg");
  ASSERT_EQ(RunRungwise({"render", listing, "-o", out}).exit_code, 0);
  std::vector<QString> texts;
  for (const Element& e : ReadSvg(out)) {
    if (e.name == "text") texts.push_back(e.text);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      QString::fromUtf8("<a & b> \"q\" 'x'\uFFFD")),
            texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), QString::fromUtf8("\u5B9A")),
            texts.end());
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

std::string Head(const QString& path, int bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(bytes).toStdString();
}

// A picture is written in the format its name's ending asks for, which its
// first bytes tell; an ending no writer writes is refused before anything
// is drawn, naming those that are written.
TEST(RenderTest, WritesTheImageFormatTheEndingNames) {
  const Scratch scratch;
  const QString listing =
      scratch.Write("l.txt", "SOR\nXIC A\nOTE B\nEOR\nEND\n");
  const QImage png = [&] {
    RunRungwise({"render", listing, "-o", scratch.Path("p.png")});
    return QImage(scratch.Path("p.png")).convertToFormat(QImage::Format_RGB32);
  }();
  ASSERT_FALSE(png.isNull());
  const struct {
    const char* name;
    std::string magic;
    bool lossless;
  } cases[] = {
      {"out.bmp", "BM", true},
      {"out.BMP", "BM", true},
      {"out.jpg", "\xFF\xD8\xFF", false},
      {"out.jpeg", "\xFF\xD8\xFF", false},
      {"out.png", "\x89PNG", true},
  };
  for (const auto& c : cases) {
    for (const QString command : {"render", "diff"}) {
      const QString out = scratch.Path(c.name);
      QFile::remove(out);
      const QStringList arguments =
          command == "render"
              ? QStringList{"render", listing, "-o", out}
              : QStringList{"diff", listing, kExample, "-o", out};
      const Outcome outcome = RunRungwise(arguments);
      EXPECT_LT(outcome.exit_code, 2) << c.name << outcome.err;
      EXPECT_EQ(Head(out, static_cast<int>(c.magic.size())), c.magic)
          << command.toStdString() << " " << c.name;
      if (command == "render" && c.lossless) {
        EXPECT_EQ(QImage(out).convertToFormat(QImage::Format_RGB32), png)
            << c.name;
      }
    }
  }
  for (const QString command : {"render", "diff"}) {
    const QString out = scratch.Path("out.gif2");
    const QStringList arguments =
        command == "render" ? QStringList{"render", listing, "-o", out}
                            : QStringList{"diff", listing, kExample, "-o", out};
    const Outcome refused = RunRungwise(arguments);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_NE(refused.err.find("cannot write \"" + out.toStdString() +
                               "\": a picture is written by its name's "
                               "ending, one of "),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find(".bmp, "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(".png, "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(".svg"), std::string::npos) << refused.err;
    EXPECT_FALSE(QFile::exists(out));
  }
}

}  // namespace
}  // namespace cli_test
