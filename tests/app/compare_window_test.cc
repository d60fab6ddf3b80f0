// ladderview comparing two versions: the marks in the picture and Find next
// (F3) stepping from change to change, in the real event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>

#include "compare/change_sheet.h"
#include "ladder/fit.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

constexpr QRgb kMark = 0xffff8000;

// `rungs` rungs of one contact and one coil, 60 pixels apart; rung k reads
// I<k>.
std::string Rungs(int rungs, int changed = -1, int inserted_before = -1) {
  std::string listing;
  for (int k = 0; k < rungs; ++k) {
    if (k == inserted_before) listing += "SOR\nXIC New\nOTE Q9\nEOR\n";
    listing += "SOR\nXIC " + std::string(k == changed ? "X" : "I") +
               std::to_string(k) + "\nOTE Q0.0\nEOR\n";
  }
  return listing + "END\n";
}

void Write(const QString& name, const std::string& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

int MarkPixels(const QImage& image, QRect area) {
  int count = 0;
  for (int y = std::max(0, area.top());
       y <= area.bottom() && y < image.height(); ++y) {
    for (int x = std::max(0, area.left());
         x <= area.right() && x < image.width(); ++x) {
      count += image.pixel(x, y) == kMark;
    }
  }
  return count;
}

class CompareWindowTest : public WindowTest {};

TEST_F(CompareWindowTest, MarksTheChangesAndF3StepsThroughThem) {
  // Rung 1 changed, a rung inserted before rung 40 (far below the picture).
  TFrmMain& window = Open(Rungs(60, 1, 40));
  Write("old.txt", Rungs(60));
  EXPECT_EQ(MarkPixels(picture(), picture().rect()), 0);
  window.CompareWith("old.txt");
  QCoreApplication::processEvents();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
  ASSERT_NE(window.change_marks(), nullptr);
  // The stops: the SOR lines of rung 1 and of the inserted rung.
  EXPECT_EQ(window.change_marks()->stops(), (std::vector<int>{4, 160}));
  EXPECT_EQ(window.PanelText(2),
            QStringLiteral("2 changes from old.txt; F3 goes to the next"));

  // Rung 1's wire is at y 110: its contact (x 100 to 160) is framed, rung 0
  // is not.
  const QImage marked = picture();
  EXPECT_GT(MarkPixels(marked, QRect(95, 80, 75, 70)), 40);
  EXPECT_EQ(MarkPixels(marked, QRect(60, 20, 690, 50)), 0);

  QScrollBar* scroll = window.findChild<QScrollBar*>("ScrollBar1");
  QTest::keyClick(&window, Qt::Key_F3);
  EXPECT_EQ(window.ladder().selection().first, 4);
  EXPECT_EQ(window.windowTitle(), "SOR");
  EXPECT_EQ(scroll->value(), 0);  // in the picture already

  QTest::keyClick(&window, Qt::Key_F3);
  EXPECT_EQ(window.ladder().selection().first, 160);
  // Scrolled so the inserted rung (wire at y 2450) is in the picture, framed.
  const int top = scroll->value() * ladder::kScrollStep;
  EXPECT_GT(top, 2000);
  EXPECT_GT(MarkPixels(picture(), QRect(0, 2450 - top - 40, 760, 80)), 200);

  // From the last change back to the first.
  QTest::keyClick(&window, Qt::Key_F3);
  EXPECT_EQ(window.ladder().selection().first, 4);
  EXPECT_TRUE(boxes_.empty());
}

// The marks keep clear of every text the diagram shows: a changed
// element's frame passes round its own tag and short of the next one's, an
// added rung's frame passes above the tags and block names of the rung after
// it. The texts' cells are the diagram's own, recorded from its drawing.
TEST_F(CompareWindowTest, TheMarksKeepClearOfEveryText) {
  const struct {
    const char* what;
    std::string old_listing;
    std::string new_listing;
  } kCases[] = {
      {"a listing that made room",
       "SOR\nXIC Start\nXIO Stop_Button\nOTE Motor_Run\nEOR\n"
       "SOR\nXIC Motor_Run\nTON Run_Timer 5000 0\nEOR\nEND\n",
       "SOR\nXIC Begin\nXIO Stop_Pressed\nOTE Motor_Run\nEOR\n"
       "SOR\nXIC Jog_Button\nOTE Motor_Jog\nEOR\n"
       "SOR\nXIC Motor_Run\nTON Run_Timer 5000 0\nEOR\nEND\n"},
      {"a listing that fits",
       "SOR\nXIC Pump_Running\nXIC Ok\nOTE Lamp\nEOR\nSOR\nXIC B\nOTE C\n"
       "EOR\nEND\n",
       "SOR\nXIC Pump_Running_Fb\nXIC Ok\nOTE Lamp\nEOR\nSOR\nXIC A\n"
       "OTE D\nEOR\nSOR\nXIC B\nOTE C\nEOR\nEND\n"},
      {"a rung removed before a rung with a comment",
       "SOR\nXIC A\nOTE D\nEOR\nSOR\nXIC Gone\nOTE E\nEOR\n"
       "//LINE Feed pump start permissive from the tank level\n"
       "//LINE Second line of the comment\n//LINE Third line\n"
       "SOR\nXIC B\nOTE C\nEOR\nEND\n",
       "SOR\nXIC A\nOTE D\nEOR\n"
       "//LINE Feed pump start permissive from the tank level\n"
       "//LINE Second line of the comment\n//LINE Third line\n"
       "SOR\nXIC B\nOTE C\nEOR\nEND\n"},
      {"a comment changed",
       "SOR\nXIC A\nOTE D\nEOR\n//LINE Feed pump start\n//LINE Permissive\n"
       "SOR\nXIC B\nOTE C\nEOR\nSOR\nXIC Next\nOTE F\nEOR\nEND\n",
       "SOR\nXIC A\nOTE D\nEOR\n//LINE Feed pump start\n//LINE Interlock\n"
       "SOR\nXIC B\nOTE C\nEOR\nSOR\nXIC Next\nOTE F\nEOR\nEND\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TFrmMain& window = Open(c.new_listing);
    Write("old.txt", c.old_listing);
    window.CompareWith("old.txt");
    QCoreApplication::processEvents();
    ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
    const QImage shown = picture();
    ASSERT_GT(MarkPixels(shown, shown.rect()), 100);

    const ladder::Listing listing =
        ladder::Listing::FromOwnedBytes(std::string(c.new_listing));
    ladder::LadderView ladder;
    ladder.SetListing(&listing);
    ladder::RecordingCanvas canvas(shown.width(), shown.height());
    ladder.DrawListing(canvas);
    int texts = 0;
    for (const ladder::CanvasOp& op : canvas.ops()) {
      if (op.kind != ladder::CanvasOp::Kind::kText ||
          ladder::FitCheck::Blank(op.text)) {
        continue;
      }
      ++texts;
      const ladder::FitCheck::Cell cell =
          ladder::FitCheck::TextCell(op.x1, op.y1, op.text, op.font);
      const QRect area(QPoint(cell.left, cell.top),
                       QPoint(cell.right - 1, cell.bottom - 1));
      EXPECT_EQ(MarkPixels(shown, area), 0) << op.ToString();
    }
    EXPECT_GE(texts, 8);
  }
}

// Versions alike: nothing is marked, and F3 tells so rather than nothing.
TEST_F(CompareWindowTest, VersionsAlikeAreToldSo) {
  TFrmMain& window = Open(Rungs(3));
  Write("old.txt", Rungs(3));
  window.CompareWith("old.txt");
  QCoreApplication::processEvents();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
  EXPECT_EQ(window.PanelText(2), QStringLiteral("no change from old.txt"));
  window.SetPanelText(2, "");
  QTest::keyClick(&window, Qt::Key_F3);
  EXPECT_EQ(window.ladder().selection().first, -1);
  EXPECT_EQ(window.PanelText(2), QStringLiteral("no change from old.txt"));
  EXPECT_EQ(MarkPixels(picture(), picture().rect()), 0);
}

// The third panel cuts off what it tells of a version with a long name; its
// tool tip holds the whole text while it does not fit.
TEST_F(CompareWindowTest, ACutOffTellingIsReadWholeInTheToolTip) {
  TFrmMain& window = Open(Rungs(3, 1));
  const QString old_name = QStringLiteral(
      "pump-station-line-4-before-the-"
      "september-shutdown-revision-17.txt");
  Write(old_name, Rungs(3));
  window.CompareWith(old_name);
  QCoreApplication::processEvents();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
  const QString told =
      QStringLiteral("1 change from %1; F3 goes to the next").arg(old_name);
  ASSERT_EQ(window.PanelText(2), told);
  auto* panel = window.findChild<QLabel*>(QStringLiteral("Panel2"));
  ASSERT_NE(panel, nullptr);
  ASSERT_LT(panel->width(), panel->fontMetrics().horizontalAdvance(told));
  EXPECT_EQ(panel->toolTip(), told);

  // Wide enough, the panel shows it all and needs no tool tip.
  window.resize(window.width() + panel->fontMetrics().horizontalAdvance(told),
                window.height());
  QCoreApplication::processEvents();
  ASSERT_GT(panel->contentsRect().width(),
            panel->fontMetrics().horizontalAdvance(told));
  EXPECT_EQ(panel->toolTip(), QString());
  window.SetPanelText(2, "short");
  EXPECT_EQ(panel->toolTip(), QString());
}

// F3 brings each change into view across too: the first element framed in
// a changed rung, which lies far right in a diagram that made room.
TEST_F(CompareWindowTest, F3ScrollsAcrossToTheElementThatChanged) {
  const QString examples = QStringLiteral(RUNGWISE_SOURCE_DIR "/examples/");
  TFrmMain& window = OpenNamed(examples + "motor-v2.L5K");
  window.CompareWith(examples + "motor-v1.L5K");
  QCoreApplication::processEvents();
  ASSERT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
  const compare::ChangeMarks* marks = window.change_marks();
  ASSERT_NE(marks, nullptr);
  ASSERT_GT(window.model().across_range().maximum, 0);  // it made room
  bool across = false;
  for (size_t k = 0; k < marks->stops().size(); ++k) {
    QTest::keyClick(&window, Qt::Key_F3);
    const int stop = window.ladder().selection().first;
    const ladder::ElementBox box =
        window.ladder().table()[marks->StopFocus(stop)];
    const int left = window.model().across() * ladder::kScrollStep;
    SCOPED_TRACE("stop at line " + std::to_string(stop));
    // Whole, or from its left end when it is wider than the picture (a
    // remark across the diagram).
    EXPECT_GE(box.left, left);
    EXPECT_LT(std::min(box.right, box.left + 100), left + image().width());
    across = across || left > 0;
  }
  EXPECT_TRUE(across);  // one change lies beyond the picture's right edge
}

// A change past the line that stops the new version's drawing cannot be
// shown: the count says so, and F3 steps through the changes before it.
TEST_F(CompareWindowTest, ChangesPastWhereTheDrawingStopsAreToldApart) {
  TFrmMain& window = Open(
      "SOR\nXIC A\nOTE B\nEOR\nSOR\nXIC C\nBND\nOTE D\nEOR\n"
      "SOR\nXIC E\nOTE F\nEOR\nEND\n");
  ASSERT_EQ(boxes_.size(), 1u);  // the drawing stops at line 7
  Write("old.txt",
        "SOR\nXIC A\nOTE B\nEOR\nSOR\nXIC C\nOTE D\nEOR\n"
        "SOR\nXIC E\nOTE G\nEOR\nEND\n");
  window.CompareWith("old.txt");
  QCoreApplication::processEvents();
  ASSERT_NE(window.change_marks(), nullptr);
  ASSERT_EQ(window.change_marks()->stops(), (std::vector<int>{4, 9}));
  EXPECT_EQ(window.PanelText(2),
            QStringLiteral("2 changes from old.txt; F3 goes to the next (1 "
                           "past where the drawing stops)"));
  for (int k = 0; k < 3; ++k) {
    QTest::keyClick(&window, Qt::Key_F3);
    EXPECT_EQ(window.ladder().selection().first, 4) << k;
  }
}

// A change before the line where the new version's drawing stops is marked
// on what is drawn, as on a drawing that does not stop. (No mark was drawn
// at all before.)
TEST_F(CompareWindowTest, ChangesBeforeWhereTheDrawingStopsAreMarked) {
  TFrmMain& window =
      Open("SOR\nXIC A2\nOTE B\nEOR\nSOR\nXIC C\nNXB\nOTE D\nEOR\nEND\n");
  ASSERT_EQ(boxes_.size(), 1u);  // NXB without an open BST
  Write("old.txt", "SOR\nXIC A\nOTE B\nEOR\nSOR\nXIC C\nOTE D\nEOR\nEND\n");
  window.CompareWith("old.txt");
  QCoreApplication::processEvents();
  ASSERT_NE(window.change_marks(), nullptr);
  // XIC A2 is framed, at the first rung's contact; nothing else is marked
  // above the rung.
  const QImage marked = picture();
  const ladder::ElementBox contact = window.ladder().table()[1];
  EXPECT_GT(MarkPixels(marked, QRect(contact.left - 4, contact.top - 4,
                                     contact.right - contact.left + 9,
                                     contact.bottom - contact.top + 9)),
            40);
  EXPECT_EQ(MarkPixels(marked, QRect(60, 0, 600, contact.top - 10)), 0);
}

TEST_F(CompareWindowTest, WithoutAComparisonF3ChangesNothing) {
  for (const Edition edition : {Edition::kFull, Edition::kBasic}) {
    TFrmMain& window = Open(Rungs(3), edition);
    // In ladderview F3 with nothing found yet asks what to find, as Find
    // does; the question is cancelled.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
      if (auto* dialog =
              qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->reject();
      }
    });
    cancel.start(10);
    QTest::keyClick(&window, Qt::Key_F3);
    cancel.stop();
    EXPECT_EQ(window.ladder().selection().first, -1);
    EXPECT_EQ(window.windowTitle(), "PLC IDE");
  }
}

TEST_F(CompareWindowTest, AnUnreadableOldVersionIsToldAndNothingIsMarked) {
  TFrmMain& window = Open(Rungs(3));
  window.CompareWith("missing.txt");
  // The box shows once control is back in the event loop.
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_TRUE(boxes_[0].text.contains("missing.txt"));
  EXPECT_EQ(window.change_marks(), nullptr);
  EXPECT_EQ(MarkPixels(picture(), picture().rect()), 0);
}

TEST_F(CompareWindowTest, AnUnreadableNewVersionIsToldOnce) {
  Write("old.txt", Rungs(3));
  TFrmMain& window = Open(std::nullopt);  // no temp.txt to show
  ASSERT_EQ(boxes_.size(), 1u);
  window.CompareWith("old.txt");
  ShowPostedBoxes();
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(window.change_marks(), nullptr);
}

}  // namespace
}  // namespace rungwise::testing
