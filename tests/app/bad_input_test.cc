// Whatever lies in temp.txt, the window opens, tells what is wrong in the
// error box, and goes on answering presses, moves, New and resizes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "ladder/ladder_view.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

std::string RandomBytes(size_t size, uint32_t key) {
  std::mt19937 random(key);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string Repeat(const std::string& text, size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (size_t i = 0; i < times; ++i) out += text;
  return out;
}

std::string Nested(int depth) {
  return "SOR\n" + Repeat("BST\nXIC A\nNXB\n", depth) + "XIC B\n" +
         Repeat("BND\n", depth) + "OTE Q\nEOR\nEND\n";
}

std::string BlockWithOperands(int operands) {
  std::string line = "MOV";
  for (int i = 0; i < operands; ++i) line += " V" + std::to_string(i);
  return "SOR\n" + line + "\nEOR\n";
}

// What temp.txt is when the listing is not written to it.
enum class Source {
  kListing,        // a file holding the listing, or none
  kDirectory,      // a folder
  kNamedPipe,      // no program writes to it
  kLinkToDevZero,  // never ends
};

struct BadInput {
  const char* name;
  // The listing; nullopt: no temp.txt at all.
  std::optional<std::string> listing;
  // What every box says (a regular expression); empty: no box at all.
  std::string box;
  // Boxes come from the first redraw and each later one, not only once.
  bool every_redraw = false;
  Source source = Source::kListing;
  bool box_optional = false;  // random bytes may or may not stop the pass
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

const std::vector<BadInput>& Cases() {
  static const std::vector<BadInput> cases = {
      {"NoListing", std::nullopt,
       "Cannot open file \".*/temp\\.txt\"\\. No such file or directory\\."},
      {"Directory", std::nullopt,
       "Cannot open file \".*/temp\\.txt\"\\. Is a directory\\.", false,
       Source::kDirectory},
      {"NamedPipe", std::nullopt,
       "Cannot open file \".*/temp\\.txt\"\\. Is a named pipe\\.", false,
       Source::kNamedPipe},
      {"LinkToDevZero", std::nullopt, "", false, Source::kLinkToDevZero},
      {"Empty", "", ""},
      {"OnlyBlankLines", Repeat(" \t\r\n\n", 500), ""},
      {"RandomMegabyte", RandomBytes(1 << 20, 1),
       "(List index out of bounds \\(1\\)|(BND|NXB) without an open BST on "
       "line [0-9]+\\.)",
       false, Source::kListing, true},
      {"NulInLineZero", std::string("SOR\0XIC\n", 8) + "garbage", ""},
      {"TenMegabyteLine", "SOR\n" + std::string(10 << 20, 'A') + "\nEOR\n", ""},
      {"MillionLines", Repeat("SOR\nXIC I0.0\nOTE Q0.0\nEOR\n", 250000), ""},
      {"NeitherUtf8NorGb18030", "SOR\n//COMM \xFF\xFE\x80\x81\xFF\nEOR\n", ""},
      {"ByteOrderMark", "\xEF\xBB\xBFSOR\nXIC A\nEOR\n", ""},
      {"BndWithoutBst", "SOR\nXIC A\nBND\nEOR\n",
       "BND without an open BST on line 3\\.", true},
      {"NxbOutsideGroup", "SOR\nNXB\nEOR\n",
       "NXB without an open BST on line 2\\.", true},
      {"BstNeverClosed", "SOR\nBST\nXIC A\nEOR\nSOR\nXIC B\nEOR\n", ""},
      {"SecondBndAfterGroup", "SOR\nBST\nNXB\nBND\nBND\nEOR\n",
       "BND without an open BST on line 5\\.", true},
      {"ThousandDeep", Nested(1000), ""},
      {"ThreeRowGroup",
       "SOR\nBST\nXIC A\nNXB\nXIC B\nNXB\nXIC C\nBND\nOTE Q\nEOR\n", ""},
      {"BlockOfThousandOperands", BlockWithOperands(1000), ""},
      {"HugeTag", "SOR\nXIC " + std::string(100000, 'T') + "\nEOR\n", ""},
      {"StopsAtLineZero", "XIC\nSOR\nEOR\n", "List index out of bounds \\(1\\)",
       true},
      {"SelectionOnBlankLine", "\nSOR\n\nXIC A\nEOR\n", ""},
  };
  return cases;
}

class BadInputTest : public WindowTest,
                     public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputTest, IsToldAndTheWindowGoesOn) {
  const BadInput& input = GetParam();
  switch (input.source) {
    case Source::kListing:
      break;
    case Source::kDirectory:
      ASSERT_TRUE(QDir().mkdir("temp.txt"));
      break;
    case Source::kNamedPipe:
      ASSERT_EQ(::mkfifo("temp.txt", 0600), 0);
      break;
    case Source::kLinkToDevZero:
      ASSERT_TRUE(QFile::link("/dev/zero", "temp.txt"));
      break;
  }
  TFrmMain& window = Open(input.listing);
  const size_t after_open = boxes_.size();

  // Presses far outside the picture and at negative positions, at (0, 0),
  // on the picture; moves with the button held; New; a resize; a scroll.
  ImageControl& picture = image();
  const QPoint points[] = {{-100000, -5}, {5000000, 5000000}, {0, 0},
                           {150, 50},     {100, 60},          {-1, -1}};
  for (const QPoint& at : points) {
    window.Image1MouseDown(Qt::LeftButton, at);
    ShowPostedBoxes();
    window.Image1MouseMove(at);
    ShowPostedBoxes();
  }
  window.btn2Click();
  ShowPostedBoxes();
  ResizePictureTo(picture.size() + QSize(37, 23));
  window.ScrollBar1Change(3);
  ShowPostedBoxes();
  window.ScrollBar1Change(0);
  ShowPostedBoxes();
  const size_t redraws = static_cast<size_t>(picture.bitmap_count());

  if (input.box.empty()) {
    for (const RecordedBox& box : boxes_)
      ADD_FAILURE() << box.text.toStdString();
  } else {
    if (!input.box_optional) {
      ASSERT_FALSE(boxes_.empty());
    }
    const std::regex expected(input.box);
    for (const RecordedBox& box : boxes_) {
      EXPECT_EQ(box.title, "Rungwise V" RUNGWISE_VERSION);
      EXPECT_TRUE(std::regex_match(box.text.toStdString(), expected))
          << box.text.toStdString();
    }
    if (input.every_redraw) {
      // One box for each redraw after the window showed, none stacked.
      EXPECT_GE(boxes_.size() - after_open, redraws - 1);
    }
  }
  // The window still draws: its left rail is there.
  const QImage shown = picture.image();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(49, shown.height() - 1), 0xffff0000);
  EXPECT_EQ(window.PanelText(1), "X:-1Y:-1");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WindowTest, SelectionOnBlankLineMarksItOnEveryRedraw) {
  TFrmMain& window = Open(std::string("\nSOR\n\nXIC A\nEOR\n"));
  window.Image1MouseDown(Qt::LeftButton, QPoint(0, 0));
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{0, 2}));
  window.btn2Click();
  EXPECT_TRUE(boxes_.empty());
  // The element mark over the blank lines' and the rung start's union
  // (-1, -9)-(49, 84) shows on white as yellow.
  EXPECT_EQ(picture().pixel(20, 40), 0xffffff00);
}

}  // namespace
}  // namespace rungwise::testing
