// The main window: start-up, the picture, presses and pointer movements,
// failures of the pass, resizing and scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <ostream>
#include <string>

#include "app/project_tree.h"
#include "ladder/ladder_view.h"
#include "tests/app/window_fixture.h"

namespace rungwise {

// Names the edition in test names.
void PrintTo(Edition edition, std::ostream* out) {
  *out << (edition == Edition::kFull ? "ladderview" : "ladderview-basic");
}

namespace testing {
namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kYellow = 0xffffff00;  // white under the element mark

// A long diagram: `rungs` rungs of one contact and one coil, 60 pixels apart.
std::string LongListing(int rungs) {
  std::string listing;
  for (int i = 0; i < rungs; ++i) listing += "SOR\nXIC I0.0\nOTE Q0.0\nEOR\n";
  return listing + "END\n";
}

QScrollBar& ScrollBar(TFrmMain& window) {
  return *window.findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
}

QRect InWindow(QWidget* widget) {
  return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Mouse input goes through the window, as the platform delivers it, so that
// a held button keeps the picture as the receiver.
QWindow* WindowOf(QWidget& widget) { return widget.window()->windowHandle(); }
QPoint InWindow(QWidget& widget, QPoint at) {
  return widget.mapTo(widget.window(), at);
}

void Press(ImageControl& image, QPoint at, Qt::MouseButton button) {
  QTest::mousePress(WindowOf(image), button, Qt::NoModifier,
                    InWindow(image, at));
}
void Release(ImageControl& image, QPoint at, Qt::MouseButton button) {
  QTest::mouseRelease(WindowOf(image), button, Qt::NoModifier,
                      InWindow(image, at));
}
void MoveTo(ImageControl& image, QPoint at) {
  QTest::mouseMove(WindowOf(image), InWindow(image, at));
}
void PressAt(ImageControl& image, QPoint at,
             Qt::MouseButton button = Qt::LeftButton) {
  Press(image, at, button);
  Release(image, at, button);
}

using StartupTest = WindowTest;

TEST_F(StartupTest, LoadsTheListingBeforeTheFirstRedraw) {
  TFrmMain& window = Create(std::string(kExample));
  // Created, not shown: the listing is there and no pass has run.
  ASSERT_NE(window.ladder().listing(), nullptr);
  EXPECT_EQ(window.ladder().listing()->size(), 10u);
  EXPECT_EQ(window.ladder().count(), 0);
  EXPECT_TRUE(image().empty());
  EXPECT_EQ(window.windowTitle(), "PLC IDE");
  const QScrollBar& bar = ScrollBar(window);
  EXPECT_EQ(bar.minimum(), 0);
  EXPECT_EQ(bar.maximum(), 100);
  EXPECT_EQ(bar.singleStep(), 1);
  EXPECT_EQ(bar.pageStep(), 1);

  window.show();
  const QImage shown = picture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), image().DevicePixelSize());
  EXPECT_EQ(window.ladder().count(), 10);
  EXPECT_EQ(shown.pixel(50, 300), kRed);
  EXPECT_EQ(shown.pixel(150, 50), kBlack);  // the first contact's bar
  EXPECT_EQ(bar.maximum(), window.ladder().last_range().maximum);
  for (int panel = 0; panel < 3; ++panel) {
    EXPECT_EQ(window.PanelText(panel), "") << panel;
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(StartupTest, MissingListingIsReportedThenTheRailsAreDrawn) {
  TFrmMain& window = Create(std::nullopt);
  ASSERT_EQ(boxes_.size(), 1u);
  const RecordedBox& box = boxes_[0];
  EXPECT_EQ(box.title, "Rungwise V" RUNGWISE_VERSION);
  EXPECT_TRUE(box.text.startsWith("Cannot open file \""))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QDir::current().absoluteFilePath("temp.txt")));
  EXPECT_TRUE(box.text.endsWith(u'.'));
  EXPECT_FALSE(box.window_visible);

  window.show();
  const QImage rails = picture();
  ASSERT_FALSE(rails.isNull());
  for (int y = 0; y < rails.height(); ++y) {
    for (int x = 0; x < rails.width(); ++x) {
      const QRgb expected = (x == 49 || x == 50) ? kRed : kWhite;
      ASSERT_EQ(rails.pixel(x, y), expected) << x << "," << y;
    }
  }
  // A file that turns up later is not read: New draws the same rails.
  WriteListing(kExample);
  window.btn2Click();
  EXPECT_EQ(picture(), rails);
  EXPECT_EQ(boxes_.size(), 1u);
}

// ladderview's project tree stands left of the controls, which keep their
// sizes, and the window is wider by it; the status bar spans both.
class GeometryTest : public WindowTest,
                     public ::testing::WithParamInterface<Edition> {};

TEST_P(GeometryTest, ControlsHaveTheirDesignGeometry) {
  TFrmMain& window = Open(std::string(kExample), GetParam());
  const int top = window.menuBar()->height();
  auto* box = window.findChild<QFrame*>(QStringLiteral("ScrollBox1"));
  const int dx = InWindow(box).x();
  if (GetParam() == Edition::kBasic) {
    EXPECT_EQ(window.project_tree(), nullptr);
    EXPECT_EQ(dx, 0);
  } else {
    ASSERT_NE(window.project_tree(), nullptr);
    const QRect tree = InWindow(window.project_tree());
    EXPECT_EQ(tree.x(), 0);
    EXPECT_GE(tree.width(), 200);
    EXPECT_LE(tree.right(), dx);
  }
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(192, 107));
  EXPECT_EQ(window.size(), QSize(710 + dx, top + 441));
  EXPECT_EQ(InWindow(window.findChild<QWidget*>(QStringLiteral("tlb1"))),
            QRect(dx, top, 710, 29));
  EXPECT_EQ(InWindow(box), QRect(dx, top + 29, 694, 393));
  EXPECT_EQ(box->frameWidth(), 2);
  EXPECT_EQ(InWindow(&image()), QRect(dx + 2, top + 31, 690, 389));
  EXPECT_EQ(InWindow(&ScrollBar(window)), QRect(dx + 694, top + 29, 16, 393));
  QStatusBar* status = window.statusBar();
  EXPECT_EQ(InWindow(status), QRect(0, top + 422, 710 + dx, 19));
  EXPECT_TRUE(status->isSizeGripEnabled());
  const QRect panels[] = {
      {0, 0, 250, 19}, {250, 0, 250, 19}, {500, 0, 210 + dx, 19}};
  for (int i = 0; i < 3; ++i) {
    auto* panel = status->findChild<QWidget*>(QStringLiteral("Panel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), panels[i]) << i;
  }
}

// Where the design's place would put part of the window off the screen
// (a small screen, or a scaled one), the window is moved up and left onto it
// whole, at its design size. Runs on a screen too narrow for the place.
TEST_F(StartupTest, OnAScreenTooSmallTheWindowIsMovedOntoIt) {
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  if (room.width() >= 192 + 710) GTEST_SKIP() << "the screen has room";
  // ladderview's project tree narrows as far as the window needs to fit.
  for (const Edition edition : {Edition::kBasic, Edition::kFull}) {
    TFrmMain& window = Open(std::string(kExample), edition);
    const QRect frame = window.frameGeometry();
    if (edition == Edition::kBasic) {
      EXPECT_EQ(window.size().width(), 710);
    } else {
      EXPECT_GE(window.size().width(), 710);
      EXPECT_EQ(image().width(), 690);
    }
    EXPECT_TRUE(room.contains(frame)) << frame.x() << "," << frame.y() << " "
                                      << frame.width() << "x" << frame.height();
    // It stays as low as the design puts it, where that fits.
    EXPECT_EQ(frame.y(), 107);
  }
}

TEST_F(StartupTest, NoHiddenControlTakesTheFocus) {
  TFrmMain& window = Open(std::string(kExample));
  // Keys typed after start reach nothing hidden: either no control has the
  // focus or a visible one of this window does.
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == nullptr ||
              (focus->isVisible() && window.isAncestorOf(focus)))
      << focus->objectName().toStdString();
}

// Both editions share everything but the caption and the scaling.
class SelectionTest : public WindowTest,
                      public ::testing::WithParamInterface<Edition> {};

TEST_P(SelectionTest, PressOnAContactMarksItAndShowsItsBox) {
  TFrmMain& window = Open(std::string(kExample), GetParam());
  const int redraws = image().bitmap_count();
  const int changes = image().change_count();
  PressAt(image(), QPoint(150, 50));
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{2, 2}));
  EXPECT_EQ(window.PanelText(0), "x1:130y1:30x2:190y2:80");
  EXPECT_EQ(window.windowTitle(),
            GetParam() == Edition::kFull ? "XIC I0.0" : "PLC IDE");
  // The marks are changed on the picture shown, not on a new one.
  EXPECT_EQ(image().bitmap_count(), redraws);
  EXPECT_EQ(image().change_count(), changes + 1);
  EXPECT_EQ(picture().pixel(140, 30), kYellow);
  EXPECT_TRUE(boxes_.empty());
}

TEST_P(SelectionTest, DoubleClickIsTwoPresses) {
  Open(std::string(kExample), GetParam());
  const int changes = image().change_count();
  QTest::mouseDClick(WindowOf(image()), Qt::LeftButton, Qt::NoModifier,
                     InWindow(image(), QPoint(150, 50)));
  EXPECT_EQ(image().change_count(), changes + 2);
  EXPECT_EQ(picture().pixel(140, 30), kYellow);
}

// Every kind of line under the pointer: a remark, a rung's start, contacts
// in and out of a branch, a block's operands, a coil, an empty line, the
// rails and the space between. Checked against the picture the New command
// draws whole.
constexpr char kEveryKind[] =
    "//COMM Fill the tank\n"
    "SOR\nXIC Start\nBST\nXIO Stop\nNXB\nXIC Run\nBND\nOTE Run\nEOR\n"
    "//LINE\n"
    "\n"
    "SOR\nTON Timer1 1000 0\nOTL Done\nEOR\n"
    "SOR\nXIO Done\nOTU Run\nEOR\n"
    "END\n";

TEST_P(SelectionTest, MarksChangedOnThePictureAreThoseARedrawDraws) {
  TFrmMain& window = Open(std::string(kEveryKind), GetParam());
  const QSize size = picture().size();
  int hits = 0;
  for (int y = 0; y < size.height(); y += 13) {
    for (int x = 0; x < size.width(); x += 37) {
      const int changes = image().change_count();
      PressAt(image(), QPoint(x, y));
      if (image().change_count() == changes) continue;
      ++hits;
      const QImage changed = picture();
      window.btn2Click();
      ASSERT_EQ(changed, picture()) << "a press at " << x << "," << y;
    }
  }
  EXPECT_GT(hits, 60);

  // Many presses in a row, each taking off the marks the one before drew.
  for (int y = 5; y < size.height(); y += 11) {
    for (int x = 3; x < size.width(); x += 29) PressAt(image(), QPoint(x, y));
  }
  PressAt(image(), QPoint(150, 50));
  const QImage changed = picture();
  window.btn2Click();
  EXPECT_EQ(changed, picture());
}

// Records the regions the picture is painted in.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
  QRegion painted;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

// A press that changes the marks on the picture paints again only where
// they changed, and the screen then shows the picture as drawn.
TEST_P(SelectionTest, MarksChangedArePaintedWhereTheyChanged) {
  Open(std::string(kEveryKind), GetParam());
  PaintRecorder recorder(image());
  const QRect whole(QPoint(0, 0), image().size());
  int hits = 0;
  for (const QPoint at : {QPoint(150, 50), QPoint(40, 250), QPoint(300, 130),
                          QPoint(150, 50), QPoint(600, 300)}) {
    QCoreApplication::processEvents();
    const QImage before = picture();
    const int changes = image().change_count();
    recorder.painted = QRegion();
    PressAt(image(), at);
    QCoreApplication::processEvents();
    if (image().change_count() == changes) continue;
    ++hits;
    const QImage after = picture();
    ASSERT_EQ(after.size(), whole.size());
    for (int y = 0; y < after.height(); ++y) {
      for (int x = 0; x < after.width(); ++x) {
        if (after.pixel(x, y) != before.pixel(x, y)) {
          ASSERT_TRUE(recorder.painted.contains(QPoint(x, y)))
              << "pixel " << x << "," << y << " changed by a press at "
              << at.x() << "," << at.y() << " is not painted";
        }
      }
    }
    int64_t area = 0;
    for (const QRect& part : recorder.painted) {
      area += int64_t{part.width()} * part.height();
    }
    EXPECT_LT(area, int64_t{whole.width()} * whole.height() / 2)
        << "a press at " << at.x() << "," << at.y();
  }
  EXPECT_GE(hits, 3);
  // What the platform shows is the picture, painted in parts.
  const QRect area = InWindow(&image());
  const QImage shown = image()
                           .screen()
                           ->grabWindow(image().window()->winId(), area.x(),
                                        area.y(), area.width(), area.height())
                           .toImage();
  EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
            picture().convertToFormat(QImage::Format_RGB32));
}

// A picture with the comparison's marks drawn over it is drawn again whole.
TEST_P(SelectionTest, MarksOverAComparisonAreDrawnOnANewPicture) {
  TFrmMain& window = Open(std::string(kEveryKind), GetParam());
  QFile old("old.txt");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
  old.write("SOR\nXIC Start\nOTE Run\nEOR\nEND\n");
  old.close();
  window.CompareWith("old.txt");
  QCoreApplication::processEvents();
  ASSERT_NE(window.change_marks(), nullptr);
  const int redraws = image().bitmap_count();
  PressAt(image(), QPoint(150, 50));
  ASSERT_GE(window.ladder().selection().first, 0);
  EXPECT_EQ(image().bitmap_count(), redraws + 1);
  const QImage changed = picture();
  window.btn2Click();
  EXPECT_EQ(changed, picture());
}

TEST_P(SelectionTest, RightPressChangesNothing) {
  TFrmMain& window = Open(std::string(kExample), GetParam());
  PressAt(image(), QPoint(150, 50));
  const int redraws = image().bitmap_count();
  const QString caption = window.windowTitle();
  // (25, 100) lies on the rung's start: a left press there would select it.
  PressAt(image(), QPoint(25, 100), Qt::RightButton);
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{2, 2}));
  EXPECT_EQ(image().bitmap_count(), redraws);
  EXPECT_EQ(window.windowTitle(), caption);
  EXPECT_EQ(window.PanelText(0), "x1:130y1:30x2:190y2:80");
}

TEST_P(SelectionTest, PressOnEmptyPictureClearsWithoutRedrawing) {
  TFrmMain& window = Open(std::string(kExample), GetParam());
  PressAt(image(), QPoint(150, 50));
  const QString caption = window.windowTitle();
  const int redraws = image().bitmap_count();
  PressAt(image(), QPoint(400, 300));
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{-1, -1}));
  EXPECT_EQ(image().bitmap_count(), redraws);
  EXPECT_EQ(window.windowTitle(), caption);
  EXPECT_EQ(window.PanelText(0), "x1:130y1:30x2:190y2:80");
  // The next redraw draws no mark.
  ResizePictureTo(image().size() + QSize(10, 10));
  EXPECT_EQ(picture().pixel(140, 30), kWhite);
}

TEST_P(SelectionTest, PointerPositionFollowsAlsoOutsideWhileHeld) {
  TFrmMain& window = Open(std::string(kExample), GetParam());
  MoveTo(image(), QPoint(120, 48));
  EXPECT_EQ(window.PanelText(1), "X:120Y:48");
  Press(image(), QPoint(5, 5), Qt::LeftButton);
  // Over the tool bar, above the picture.
  MoveTo(image(), QPoint(-7, -30));
  EXPECT_EQ(window.PanelText(1), "X:-7Y:-30");
  Release(image(), QPoint(-7, -30), Qt::LeftButton);
  MoveTo(image(), QPoint(-7, -31));
  EXPECT_EQ(window.PanelText(1), "X:-7Y:-30");
}

INSTANTIATE_TEST_SUITE_P(Editions, GeometryTest,
                         ::testing::Values(Edition::kFull, Edition::kBasic));
INSTANTIATE_TEST_SUITE_P(Editions, SelectionTest,
                         ::testing::Values(Edition::kFull, Edition::kBasic),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                           return info.param == Edition::kFull ? "ladderview"
                                                               : "basic";
                         });

using StoppedPassTest = WindowTest;

TEST_F(StoppedPassTest, EveryRedrawReportsOnceAndTheWindowGoesOn) {
  TFrmMain& window = Open(std::string("SOR\nXIC\nEOR\n"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "List index out of bounds (1)");
  EXPECT_EQ(boxes_[0].title, "Rungwise V" RUNGWISE_VERSION);
  // What was drawn before the failing line stays: the rails and the wire
  // the contact draws before it reads its tag.
  EXPECT_EQ(picture().pixel(50, 200), kRed);
  EXPECT_EQ(picture().pixel(75, 50), kBlack);

  window.btn2Click();
  ShowPostedBoxes();
  EXPECT_EQ(boxes_.size(), 2u);
  ResizePictureTo(image().size() + QSize(30, 0));
  EXPECT_EQ(boxes_.size(), 3u);

  // A press on the rung start hits it; its redraw fails, so caption and
  // panel keep their texts.
  PressAt(image(), QPoint(25, 50));
  ShowPostedBoxes();
  EXPECT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(window.windowTitle(), "PLC IDE");
  EXPECT_EQ(window.PanelText(0), "");
  MoveTo(image(), QPoint(33, 44));
  EXPECT_EQ(window.PanelText(1), "X:33Y:44");
  for (const RecordedBox& box : boxes_) {
    EXPECT_EQ(box.text, "List index out of bounds (1)");
  }
}

TEST_F(StoppedPassTest, FailureBehindAnOpenBoxIsNotStacked) {
  TFrmMain& window = Open(std::string("SOR\nXIC\nEOR\n"));
  boxes_.clear();
  // While the box is up, the window is resized behind it, which redraws and
  // fails again.
  SetErrorBoxPresenter([&](const QString& title, const QString& text) {
    boxes_.push_back({title, text, true});
    window.resize(window.size() + QSize(20, 20));
    QApplication::processEvents();
  });
  const QSize before = image().size();
  window.btn2Click();
  // Not shown from inside the handler, and one failure waiting is enough.
  EXPECT_TRUE(boxes_.empty());
  window.btn2Click();
  ShowPostedBoxes();
  EXPECT_EQ(image().size(), before + QSize(20, 20));
  EXPECT_EQ(boxes_.size(), 1u);
  // Once closed, the next failure gets its box.
  window.btn2Click();
  ShowPostedBoxes();
  EXPECT_EQ(boxes_.size(), 2u);
}

// A long listing's layout is decided on the thread that read it, over the
// listing: closing the window while it is still at that frees the listing
// only once the thread is done with it (the sanitized build sees any read
// of it after).
TEST_F(StartupTest, ClosingWhileTheLayoutIsDecidedFreesTheListingAfter) {
  std::string listing;
  for (int i = 0; i < 300000; ++i) {
    listing += "SOR\nXIC Conveyor_Infeed_Photoeye_" + std::to_string(i) +
               "\nOTE Q0.0\nEOR\n";
  }
  TFrmMain& window = Create(listing + "END\n");
  window.close();
  EXPECT_EQ(window.ladder().listing(), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

using ResizeTest = WindowTest;

TEST_F(ResizeTest, RedrawsAtTheSamePositionsOnALargerPicture) {
  Open(std::string(kExample));
  const QImage small = picture();
  // Only past 751 pixels does the right rail come into view.
  EXPECT_NE(small.width(), 760);
  ResizePictureTo(QSize(760, small.height() + 100));
  const QImage large = picture();
  ASSERT_EQ(large.size(), QSize(760, small.height() + 100));
  EXPECT_EQ(large.copy(QRect(QPoint(0, 0), small.size())), small);
  EXPECT_EQ(large.pixel(750, 300), kRed);
  ResizePictureTo(small.size());
  EXPECT_EQ(picture(), small);
}

using ScrollTest = WindowTest;

TEST_F(ScrollTest, RangeComesFromThePass) {
  TFrmMain& window = Open(LongListing(40));
  const QScrollBar& bar = ScrollBar(window);
  const ladder::ScrollRange range = window.ladder().last_range();
  EXPECT_GT(range.maximum, 0);
  EXPECT_EQ(bar.maximum(), range.maximum);
  EXPECT_EQ(bar.minimum(), range.minimum);
  EXPECT_EQ(bar.pageStep(), range.large_change);
  EXPECT_EQ(bar.value(), 0);
}

// A long listing, laid out on demand, has the whole pass's range and
// boxes: its last rung is in reach and pressed where the whole pass has it.
// (Whether it needs room is decided first, on the thread that read it.)
TEST_F(ScrollTest, LongListingIsLaidOutOnDemand) {
  TFrmMain& window = Open(LongListing(30000));
  const QScrollBar& bar = ScrollBar(window);
  const QImage first = picture();
  EXPECT_EQ(first.pixel(150, 50), kBlack);  // rung 0's contact
  for (int i = 0; i < 2000 && !window.ladder().laid_out(); ++i) {
    QTest::qWait(5);
  }
  ASSERT_TRUE(window.ladder().laid_out());
  // Rung r's wire at 50 + 60 r; END's text cell ends 30 below its wire.
  const int bottom = 50 + 60 * 30000 + 30;
  const int height = first.height();
  EXPECT_EQ(bar.maximum(), (bottom + 20 - height + 19) / 20);
  // The last rung is in reach, drawn and pressed where the whole pass has it.
  ScrollBar(window).setValue(bar.maximum());
  const int top = bar.maximum() * 20;
  const int wire = 50 + 60 * 29999;
  PressAt(image(), QPoint(100, wire - top));
  EXPECT_EQ(window.ladder().selection(),
            (ladder::Selection{4 * 29999 + 1, 4 * 29999 + 1}));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ScrollTest, PositionShiftsThePictureAndTheMouse) {
  TFrmMain& window = Open(LongListing(40));
  const QImage top = picture();
  ScrollBar(window).setValue(5);
  const QImage scrolled = picture();
  const int shift = 5 * ladder::kScrollStep;
  const QRect overlap(0, 0, top.width(), top.height() - shift);
  EXPECT_EQ(scrolled.copy(overlap), top.copy(overlap.translated(0, shift)));

  // Rung 3's contact lies at diagram y 210 to 260, here 100 pixels higher.
  PressAt(image(), QPoint(100, 130));
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{13, 13}));
  EXPECT_EQ(window.PanelText(0), "x1:80y1:210x2:140y2:260");
  EXPECT_EQ(ScrollBar(window).value(), 5);
  EXPECT_EQ(picture().pixel(90, 130 - 9 + 1), kYellow);
  MoveTo(image(), QPoint(100, 130));
  EXPECT_EQ(window.PanelText(1), "X:100Y:230");
}

TEST_F(ScrollTest, WheelMovesThreeStepsANotch) {
  TFrmMain& window = Open(LongListing(40));
  QScrollBar& bar = ScrollBar(window);
  bar.setValue(5);
  const auto turn = [this](int angle) {
    const QPointF at(100, 100);
    QWheelEvent event(at, image().mapToGlobal(at), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&image(), &event);
  };
  const QImage at5 = picture();
  MoveTo(image(), QPoint(100, 100));
  EXPECT_EQ(window.PanelText(1), "X:100Y:200");
  turn(-120);
  EXPECT_EQ(bar.value(), 8);
  // The pointer has not moved, the diagram has: 100 + 8 * 20 lies under it.
  EXPECT_EQ(window.PanelText(1), "X:100Y:260");
  turn(60);
  EXPECT_EQ(bar.value(), 8);
  turn(180);
  EXPECT_EQ(bar.value(), 2);
  EXPECT_EQ(window.PanelText(1), "X:100Y:140");
  turn(-360);
  EXPECT_EQ(bar.value(), 11);
  turn(720);
  EXPECT_EQ(bar.value(), 0);
  bar.setValue(5);
  EXPECT_EQ(picture(), at5);
}

TEST_F(ScrollTest, LowerMaximumClampsThePositionAndDrawsThere) {
  TFrmMain& window = Open(LongListing(40));
  QScrollBar& bar = ScrollBar(window);
  bar.setValue(bar.maximum());
  const int old_maximum = bar.maximum();
  const int redraws = image().bitmap_count();
  // A taller picture needs less scrolling to reach the end.
  ResizePictureTo(image().size() + QSize(0, 200));
  EXPECT_EQ(bar.maximum(), old_maximum - 10);
  EXPECT_EQ(bar.value(), bar.maximum());
  // One pass, drawn at the clamped position.
  EXPECT_EQ(image().bitmap_count(), redraws + 1);
  const QImage clamped = picture();
  window.btn2Click();
  EXPECT_EQ(picture(), clamped);
  // At the end the last rung's wire and the end mark's wire are in view.
  const int end_wire = 50 + 60 * 40 - 20 * bar.value();
  ASSERT_LT(end_wire, clamped.height());
  EXPECT_EQ(clamped.pixel(400, end_wire), kBlack);
  EXPECT_TRUE(boxes_.empty());
}

// A listing whose rungs made room: long tags, elements after the coil.
std::string WideListing(int rungs) {
  std::string listing;
  for (int i = 0; i < rungs; ++i) {
    listing +=
        "SOR\nXIC Line2_Infeed_Conveyor_Photoeye_Blocked\n"
        "XIO Line2_Infeed_Conveyor_Jam_Detected\nOTE Line2_Infeed_Run\n"
        "XIC Line2_Infeed_Run\nOTE Line2_Infeed_Running_Lamp\nEOR\n";
  }
  return listing + "END\n";
}

QScrollBar& AcrossBar(TFrmMain& window) {
  return *window.findChild<QScrollBar*>(QStringLiteral("ScrollBar2"));
}

TEST_F(ScrollTest, FittingListingHasNoHorizontalBar) {
  TFrmMain& window = Open(LongListing(40));
  EXPECT_FALSE(AcrossBar(window).isVisible());
  EXPECT_EQ(image().height(), 389);
}

TEST_F(ScrollTest, WideDiagramScrollsAcross) {
  TFrmMain& window = Open(WideListing(30));
  QScrollBar& across = AcrossBar(window);
  QScrollBar& down = ScrollBar(window);
  ASSERT_TRUE(across.isVisible());
  // The bar takes room from the picture, not from the vertical bar.
  EXPECT_EQ(image().height(), 389 - 16);
  EXPECT_EQ(down.height(), 393);
  const ladder::ScrollRange range = window.model().across_range();
  EXPECT_EQ(across.maximum(), range.maximum);
  EXPECT_GT(across.maximum(), 0);

  // At the end of both ranges, the right rail and the end mark's wire are in
  // view: nothing of the diagram lies beyond the ranges.
  across.setValue(across.maximum());
  down.setValue(down.maximum());
  const QImage end = picture();
  int rail_x = -1;
  for (int x = end.width() - 1; x >= 0 && rail_x < 0; --x) {
    if (end.pixel(x, 5) == kRed) rail_x = x;
  }
  ASSERT_GT(rail_x, end.width() / 2);
  bool end_wire = false;
  for (int y = end.height() - 80; y < end.height(); ++y) {
    end_wire = end_wire || end.pixel(rail_x - 20, y) == kBlack;
  }
  EXPECT_TRUE(end_wire);

  // Shift+wheel moves the across bar three steps a notch, left when turned
  // away from the user.
  across.setValue(5);
  const QPointF at(100, 100);
  QWheelEvent event(at, image().mapToGlobal(at), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&image(), &event);
  EXPECT_EQ(across.value(), 2);
  EXPECT_EQ(down.value(), down.maximum());
}

// Made wide enough for the whole diagram and then narrow again, the window
// gives the bar back, and with it the right part of the diagram (that it is
// painted too is seen in an X server: xvfb_across_bar_test.sh).
TEST_F(ScrollTest, AcrossBarComesBackWhenTheWindowNarrowsAgain) {
  TFrmMain& window = Open(WideListing(3));
  QScrollBar& across = AcrossBar(window);
  ASSERT_TRUE(across.isVisible());
  const int maximum = across.maximum();
  const QSize narrow = image().size();
  window.resize(window.size() + QSize(2000, 0));
  QApplication::processEvents();
  ASSERT_FALSE(across.isVisible());
  window.resize(window.size() - QSize(2000, 0));
  QApplication::processEvents();
  EXPECT_TRUE(across.isVisible());
  EXPECT_EQ(image().size(), narrow);
  EXPECT_EQ(across.maximum(), maximum);
  QTest::keyClick(&window, Qt::Key_End, Qt::NoModifier);
  across.setValue(across.maximum());
  EXPECT_EQ(window.model().across(), maximum);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ScrollTest, PressFollowsTheAcrossPosition) {
  TFrmMain& window = Open(WideListing(3));
  QScrollBar& across = AcrossBar(window);
  ASSERT_TRUE(across.isVisible());
  // The second coil of rung 0 (line 5) lies right of the picture at first.
  const ladder::ElementBox coil = window.ladder().table()[5];
  ASSERT_GT(coil.left, image().width());
  across.setValue(across.maximum());
  const int shift = across.value() * ladder::kScrollStep;
  // The coil's circle: 20 pixels right of its box's left edge.
  const int x = coil.left + 30 - shift;
  ASSERT_GT(x, 0);
  PressAt(image(), QPoint(x, 50));
  EXPECT_EQ(window.ladder().selection(), (ladder::Selection{5, 5}));
  EXPECT_EQ(window.PanelText(0).toStdString(),
            ladder::LadderView::BoxText(coil));
  // The element mark is drawn where the coil is shown.
  EXPECT_EQ(picture().pixel(coil.left - shift + 2, 30), kYellow);
  MoveTo(image(), QPoint(x, 50));
  EXPECT_EQ(window.PanelText(1).toStdString(),
            ladder::LadderView::PointerText(x + shift, 50));
}

// Keys no menu item takes scroll the picture in ladderview, as its scroll
// bars' own steps; ladderview-basic keeps the keys to its menus.
TEST_F(ScrollTest, KeysScrollThePictureInLadderview) {
  TFrmMain& window = Open(WideListing(60));
  QScrollBar& down = ScrollBar(window);
  QScrollBar& across = AcrossBar(window);
  ASSERT_GT(down.maximum(), down.pageStep());
  ASSERT_GT(across.maximum(), 0);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int down;
    int across;
  } kSteps[] = {
      {Qt::Key_PageDown, Qt::NoModifier, down.pageStep(), 0},
      {Qt::Key_Down, Qt::NoModifier, down.pageStep() + 1, 0},
      {Qt::Key_Up, Qt::NoModifier, down.pageStep(), 0},
      {Qt::Key_Right, Qt::NoModifier, down.pageStep(), 1},
      {Qt::Key_End, Qt::ControlModifier, down.maximum(), 1},
      {Qt::Key_PageUp, Qt::NoModifier, down.maximum() - down.pageStep(), 1},
      {Qt::Key_Left, Qt::NoModifier, down.maximum() - down.pageStep(), 0},
      {Qt::Key_Home, Qt::NoModifier, 0, 0},
      {Qt::Key_Down, Qt::ShiftModifier, 0, 0},  // not a scrolling key
  };
  for (const auto& step : kSteps) {
    QTest::keyClick(&window, step.key, step.modifiers);
    EXPECT_EQ(down.value(), step.down) << QTest::toString(step.key);
    EXPECT_EQ(across.value(), step.across) << QTest::toString(step.key);
    EXPECT_EQ(window.model().position(), step.down);
  }

  TFrmMain& basic = Open(WideListing(60), Edition::kBasic);
  QTest::keyClick(&basic, Qt::Key_PageDown);
  EXPECT_EQ(ScrollBar(basic).value(), 0);
}

// The window laid LongListing(rungs) out whole and shows its end.
void ExpectAtTheEndOfLongListing(TFrmMain& window, int rungs) {
  EXPECT_TRUE(window.ladder().laid_out());
  const QScrollBar& bar = ScrollBar(window);
  // Rung r's wire at 50 + 60 r; END's text cell ends 30 below its wire.
  const int bottom = 50 + 60 * rungs + 30;
  const int height =
      window.findChild<ImageControl*>(QStringLiteral("Image1"))->height();
  EXPECT_EQ(bar.maximum(), (bottom + 20 - height + 19) / 20);
  EXPECT_EQ(bar.value(), bar.maximum());
  EXPECT_EQ(window.model().position(), bar.maximum());
}

// End while the rest of a long listing is laid out in the background goes
// to the diagram's end, not to where its layout has got to.
TEST_F(ScrollTest, EndReachesTheEndOfAListingStillBeingLaidOut) {
  TFrmMain& window = Open(LongListing(300000));
  ASSERT_FALSE(window.ladder().laid_out());
  QTest::keyClick(&window, Qt::Key_End);
  ExpectAtTheEndOfLongListing(window, 300000);
}

// The thumb dragged to the bottom of the bar and let go there, while the
// listing is still being laid out, goes to the true end as End does.
TEST_F(ScrollTest, TheThumbLetGoAtTheBottomReachesTheEnd) {
  TFrmMain& window = Open(LongListing(300000));
  QScrollBar& bar = ScrollBar(window);
  // The range grows as the layout goes on in the background.
  ASSERT_TRUE(QTest::qWaitFor([&bar] { return bar.maximum() > 100; }, 5000));
  ASSERT_FALSE(window.ladder().laid_out());
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.orientation = bar.orientation();
  option.maximum = bar.maximum();
  option.pageStep = bar.pageStep();
  const QRect thumb = bar.style()->subControlRect(
      QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
  ASSERT_FALSE(thumb.isEmpty());
  // Through the window, as the platform delivers it, so that the held
  // button keeps the bar as the receiver below its end; at the thumb's top,
  // which stays where it is as the range grows.
  QWindow* shown = WindowOf(bar);
  const QPoint grip =
      bar.mapTo(bar.window(), QPoint(thumb.center().x(), thumb.top() + 2));
  QTest::mousePress(shown, Qt::LeftButton, Qt::NoModifier, grip);
  ASSERT_TRUE(bar.isSliderDown());
  const QPoint below = grip + QPoint(0, bar.height() + 200);
  QTest::mouseMove(shown, below);
  QTest::mouseRelease(shown, Qt::LeftButton, Qt::NoModifier, below);
  ExpectAtTheEndOfLongListing(window, 300000);
}

// Marks drawn at one scroll position are taken off at the next: each
// scroll draws the picture whole, and the presses after it change its marks.
TEST_F(ScrollTest, MarksChangedAfterScrollingAreThoseARedrawDraws) {
  TFrmMain& window = Open(WideListing(40));
  PressAt(image(), QPoint(25, 50));
  ASSERT_EQ(window.ladder().selection().first, 0);
  int hits = 0;
  for (const QPoint scroll : {QPoint(0, 3), QPoint(2, 3), QPoint(2, 0),
                              QPoint(AcrossBar(window).maximum(), 7)}) {
    AcrossBar(window).setValue(scroll.x());
    ScrollBar(window).setValue(scroll.y());
    for (const QPoint at : {QPoint(25, 50), QPoint(150, 50), QPoint(25, 130),
                            QPoint(300, 110), QPoint(600, 170)}) {
      const int changes = image().change_count();
      PressAt(image(), at);
      if (image().change_count() == changes) continue;
      ++hits;
      const QImage changed = picture();
      window.btn2Click();
      ASSERT_EQ(changed, picture())
          << "scrolled to " << scroll.x() << "," << scroll.y()
          << ", a press at " << at.x() << "," << at.y();
    }
  }
  EXPECT_GE(hits, 12);
}

// Opening a listing that fits after one that scrolls across hides the bar,
// which resizes the picture while the model draws: the picture is whole.
TEST_F(ScrollTest, OpeningAFittingListingHidesTheAcrossBar) {
  TFrmMain& window = Open(WideListing(3));
  ASSERT_TRUE(AcrossBar(window).isVisible());
  AcrossBar(window).setValue(AcrossBar(window).maximum());
  WriteListing(std::string(kExample));
  window.OpenFile(QStringLiteral("temp.txt"));
  QApplication::processEvents();
  EXPECT_FALSE(AcrossBar(window).isVisible());
  EXPECT_EQ(AcrossBar(window).value(), 0);
  EXPECT_EQ(image().height(), 389);
  const QImage shown = picture();
  ASSERT_EQ(shown.size(), image().DevicePixelSize());
  EXPECT_EQ(shown.pixel(49, 300), kRed);
  EXPECT_EQ(shown.pixel(150, 45), kBlack);  // the example's first contact
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace testing
}  // namespace rungwise
