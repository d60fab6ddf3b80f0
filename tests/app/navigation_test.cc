// Moving about a project in the real window: a routine clicked in the tree,
// a call followed by a double click or Enter, and back and forward by their
// keys and the mouse's buttons. The lines are those of the export's listing
// (tests/exports/data/motor.txt), counted from 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <cstdlib>

#include "app/image_control.h"
#include "app/project_tree.h"
#include "app/xref_dock.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

constexpr int kJsrLine = 38;     // JSR Calc 0
constexpr int kSealInCall = 39;  // Seal_In Seal_In_1 Start Stop Out
constexpr int kCalcRemark = 42;  // the structured text routine's remark
constexpr int kLogicFirstRung = 45;

QString Motor() {
  return QStringLiteral(RUNGWISE_SOURCE_DIR "/tests/exports/data/motor.L5K");
}

class NavigationTest : public WindowTest {
 protected:
  QWindow* Window() { return window().windowHandle(); }
  // The point of the picture that shows the middle of `line`'s element.
  QPoint PointOf(int line) {
    const ladder::ElementBox box = window().ladder().table()[line];
    return QPoint((box.left + box.right) / 2 -
                      window().model().across() * ladder::kScrollStep,
                  (box.top + box.bottom) / 2 -
                      window().model().position() * ladder::kScrollStep);
  }
  QPoint InWindow(QPoint at) { return image().mapTo(&window(), at); }
  // Scrolls `line` into view as the scroll bar's thumb would.
  void Show(int line) {
    auto* bar = window().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    bar->setValue(window().ladder().table()[line].top / ladder::kScrollStep -
                  2);
  }
  void Click(int line, Qt::MouseButton button = Qt::LeftButton) {
    Show(line);
    QTest::mouseClick(Window(), button, Qt::NoModifier,
                      InWindow(PointOf(line)));
  }
  void DoubleClick(int line) {
    Show(line);
    const QPoint at = InWindow(PointOf(line));
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window(), key, modifiers);
  }
  int Selected() { return window().ladder().selection().first; }
  QTreeWidgetItem* Item(const QString& name) {
    QTreeWidget* tree = window().project_tree()->tree();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      if ((*it)->text(0) == name) return *it;
    }
    return nullptr;
  }
  void ClickItem(QTreeWidgetItem* item) {
    QTreeWidget* tree = window().project_tree()->tree();
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualItemRect(item).center());
  }
};

TEST_F(NavigationTest, TheTreeListsTheRoutinesAndAClickGoesThere) {
  TFrmMain& window = OpenNamed(Motor());
  QTest::qWait(0);  // the tree is filled once the first picture shows
  QTreeWidget* tree = window.project_tree()->tree();
  ASSERT_NE(Item("MainProgram"), nullptr);
  ASSERT_NE(Item("Seal_In"), nullptr);
  QTreeWidgetItem* logic = Item("Logic");
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->parent()->text(0), "Seal_In");
  EXPECT_EQ(logic->text(1), "ladder, 1 rung");
  EXPECT_EQ(Item("Calc")->text(1), "structured text, 2 lines");
  EXPECT_EQ(Item("MainRoutine")->text(1), "ladder, 4 rungs");
  // The routine at the top of the picture is highlighted.
  EXPECT_EQ(tree->currentItem(), Item("MainRoutine"));

  ClickItem(logic);
  EXPECT_EQ(Selected(), kLogicFirstRung);
  EXPECT_EQ(window.PanelText(2), "Seal_In/Logic rung 0");
  EXPECT_EQ(window.project_tree()->marked(), 3);
  EXPECT_GT(window.model().position(), 0);

  // Back returns to the top, Forward to the routine again.
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(window.model().position(), 0);
  EXPECT_EQ(tree->currentItem(), Item("MainRoutine"));
  Key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Selected(), kLogicFirstRung);

  // The filter narrows the tree as one types.
  QTest::keyClicks(window.project_tree()->filter(), QStringLiteral("pre"));
  EXPECT_FALSE(Item("Prescan")->isHidden());
  EXPECT_TRUE(Item("Logic")->isHidden());
  EXPECT_TRUE(Item("MainRoutine")->isHidden());
  EXPECT_TRUE(Item("MainProgram")->isHidden());
  QTest::keyClick(window.project_tree()->filter(), Qt::Key_A,
                  Qt::ControlModifier);
  QTest::keyClicks(window.project_tree()->filter(), QStringLiteral("seal"));
  EXPECT_FALSE(Item("Logic")->isHidden());  // its instruction's name holds it
  EXPECT_FALSE(Item("EnableInFalse")->isHidden());
  EXPECT_TRUE(Item("Calc")->isHidden());

  // Closed, the tree comes back from the View menu.
  window.project_tree()->close();
  EXPECT_FALSE(window.project_tree()->isVisible());
  QAction* show = window.findChild<QAction*>(QStringLiteral("ProjectTree1"));
  ASSERT_NE(show, nullptr);
  show->trigger();
  EXPECT_TRUE(window.project_tree()->isVisible());
}

TEST_F(NavigationTest, ACallIsFollowedAndBackReturnsToIt) {
  TFrmMain& window = OpenNamed(Motor());
  QTest::qWait(0);
  DoubleClick(kJsrLine);
  EXPECT_EQ(Selected(), kCalcRemark);
  EXPECT_EQ(window.PanelText(2), "MainProgram/Calc");
  EXPECT_EQ(window.project_tree()->marked(), 1);
  // The mouse's back button returns to the call, its forward button there.
  QTest::mouseClick(Window(), Qt::BackButton, Qt::NoModifier,
                    InWindow(QPoint(300, 200)));
  EXPECT_EQ(Selected(), kJsrLine);
  QTest::mouseClick(Window(), Qt::ForwardButton, Qt::NoModifier,
                    InWindow(QPoint(300, 200)));
  EXPECT_EQ(Selected(), kCalcRemark);
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Selected(), kJsrLine);

  // Enter on a call of an add-on instruction goes to its logic.
  Click(kSealInCall);
  EXPECT_EQ(Selected(), kSealInCall);
  Key(Qt::Key_Return);
  EXPECT_EQ(Selected(), kLogicFirstRung);
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Selected(), kSealInCall);
  // A line that calls nothing stays.
  Click(kJsrLine - 1);  // MSG
  Key(Qt::Key_Return);
  EXPECT_EQ(Selected(), kJsrLine - 1);
}

TEST_F(NavigationTest, TheCrossReferenceListsTheSelectedTagAndGoesToAUse) {
  TFrmMain& window = OpenNamed(Motor());
  QTest::qWait(0);
  XrefDock* dock = window.xref_dock();
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isVisible());
  Click(13);  // XIC Motor
  QTreeWidget* uses = dock->uses();
  ASSERT_EQ(uses->topLevelItemCount(), 2);
  const QStringList first = {"MainProgram/MainRoutine", "0", "10", "OTE",
                             "write"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(uses->topLevelItem(0)->text(column), first[column]) << column;
  }
  EXPECT_EQ(dock->tag(), "Program:MainProgram.Motor");
  // A click on the use goes there; the panel keeps the tag; Back returns.
  QTreeWidgetItem* write = uses->topLevelItem(0);
  QTest::mouseClick(uses->viewport(), Qt::LeftButton, Qt::NoModifier,
                    uses->visualItemRect(write).center());
  EXPECT_EQ(Selected(), 9);
  EXPECT_EQ(dock->tag(), "Program:MainProgram.Motor");
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Selected(), 13);

  // A tag typed into the field, with Return.
  QLineEdit* field = dock->field();
  QTest::mouseClick(field, Qt::LeftButton);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("run_timer"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(dock->tag(), "Run_Timer");
  ASSERT_EQ(uses->topLevelItemCount(), 1);
  EXPECT_EQ(uses->topLevelItem(0)->text(3), "TON");
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("Nowhere"));
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(uses->topLevelItemCount(), 0);
  EXPECT_EQ(dock->note()->text(), "no tag \"Nowhere\" is used");
}

// Sends a turn of the wheel with Ctrl held at picture point `at`.
void CtrlWheel(ImageControl& image, QPoint at, int angle) {
  QWheelEvent wheel(QPointF(at), QPointF(image.mapToGlobal(at)), QPoint(),
                    QPoint(0, angle), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&image, &wheel);
}

TEST_F(NavigationTest, ZoomDrawsSharpAndPressesAndThePointerKeepTheDiagram) {
  TFrmMain& window = Open(std::string(kExample));
  const QString box = [&] {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                      InWindow(QPoint(150, 50)));
    return window.PanelText(0);
  }();
  ASSERT_EQ(box, "x1:130y1:30x2:190y2:80");
  // Ctrl+= five steps: 110%, 125%, 150%, 175%, 200%.
  for (int i = 0; i < 5; ++i)
    QTest::keySequence(&window, QKeySequence("Ctrl+="));
  ASSERT_EQ(window.zoom(), 2.0);
  EXPECT_EQ(window.PanelText(2), "zoom 200%");
  const QImage shot = picture();
  // The left rail, two pixels wide at 100%, is four here, at 2 x 49.
  for (int x = 96; x < 102; ++x) {
    EXPECT_EQ(shot.pixel(x, 300) == qRgb(255, 0, 0), x >= 98 && x < 102) << x;
  }
  // The left bar of the contact below (diagram 150, 100) stands at 300,
  // 200, two pixels wide.
  int bar = 0;
  for (int x = 294; x < 306; ++x) bar += shot.pixel(x, 200) == qRgb(0, 0, 0);
  EXPECT_EQ(shot.pixel(300, 200), qRgb(0, 0, 0));
  EXPECT_EQ(bar, 2);
  // Text is drawn at the size, not blown up: somewhere in the tag above
  // the contact a 2 x 2 block of pixels is not of one colour.
  bool finer = false;
  for (int y = 2 * 20; y < 2 * 30 && !finer; y += 2) {
    for (int x = 2 * 130; x < 2 * 190 && !finer; x += 2) {
      const QRgb p = shot.pixel(x, y);
      finer = shot.pixel(x + 1, y) != p || shot.pixel(x, y + 1) != p ||
              shot.pixel(x + 1, y + 1) != p;
    }
  }
  EXPECT_TRUE(finer);
  // A press on the second contact (XIC Q0.0 at diagram 150, 100) selects
  // it; the panels tell diagram coordinates.
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                    InWindow(QPoint(310, 200)));
  EXPECT_EQ(Selected(), 4);
  QTest::mouseMove(Window(), InWindow(QPoint(300, 100)));
  EXPECT_EQ(window.PanelText(1), "X:150Y:50");
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                    InWindow(QPoint(310, 100)));
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(window.PanelText(0), box);

  // Ctrl+wheel keeps the point under the pointer within half a scroll step.
  const QPoint pointer(400, 300);
  const auto diagram_point = [&] {
    return QPoint(
        window.model().DiagramX(static_cast<int>(pointer.x() / window.zoom())),
        window.model().DiagramY(static_cast<int>(pointer.y() / window.zoom())));
  };
  const QPoint before = diagram_point();
  CtrlWheel(image(), pointer, 120);
  EXPECT_EQ(window.zoom(), 2.5);
  const QPoint after = diagram_point();
  EXPECT_LE(std::abs(after.x() - before.x()), ladder::kScrollStep / 2 + 1);
  EXPECT_LE(std::abs(after.y() - before.y()), ladder::kScrollStep / 2 + 1);
  CtrlWheel(image(), pointer, -240);
  EXPECT_EQ(window.zoom(), 1.75);

  // From 25% to 400%, and back to the design's size.
  for (int i = 0; i < 20; ++i)
    QTest::keySequence(&window, QKeySequence("Ctrl+-"));
  EXPECT_EQ(window.zoom(), 0.25);
  for (int i = 0; i < 20; ++i)
    QTest::keySequence(&window, QKeySequence("Ctrl+="));
  EXPECT_EQ(window.zoom(), 4.0);
  QTest::keySequence(&window, QKeySequence("Ctrl+0"));
  EXPECT_EQ(window.zoom(), 1.0);
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                    InWindow(QPoint(150, 50)));
  EXPECT_EQ(Selected(), 2);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(NavigationTest, CtrlCCopiesTheSelectedRung) {
  OpenNamed(Motor());
  Click(3);  // XIC Start, in the first rung
  QTest::keySequence(&window(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            "N: XIC(Start)[XIO(Stop),XIC(Seal)]OTE(Motor);");
  // A plain listing's rung is its lines.
  Open(std::string(kExample));
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier,
                    InWindow(QPoint(150, 50)));
  QTest::keySequence(&window(), QKeySequence("Ctrl+C"));
  EXPECT_EQ(
      QGuiApplication::clipboard()->text(),
      "SOR\nBST\nXIC I0.0\nNXB\nXIC Q0.0\nBND\nXIO I0.1\nOTE Q0.0\nEOR\n");
  EXPECT_TRUE(boxes_.empty());
}

QString Example(const char* name) {
  return QStringLiteral(RUNGWISE_SOURCE_DIR "/examples/") +
         QString::fromLatin1(name);
}

// While comparing: the count of changes at each step, Shift+F3 back, and
// the old version's line in the tool tip of a changed element.
TEST_F(NavigationTest, ComparingCountsTheChangesAndTellsWhatWasThere) {
  TFrmMain& window = OpenNamed(Example("motor-v2.L5K"));
  window.CompareWith(Example("motor-v1.L5K"));
  Key(Qt::Key_F3);
  EXPECT_EQ(Selected(), 2);  // the first changed rung's SOR
  // Two rungs changed, one added and a routine added: four changes.
  EXPECT_TRUE(window.PanelText(2).startsWith("change 1 of 4"))
      << window.PanelText(2).toStdString();
  Key(Qt::Key_F3, Qt::ShiftModifier);  // before the first: the last
  EXPECT_TRUE(window.PanelText(2).startsWith("change 4 of 4"))
      << window.PanelText(2).toStdString();
  Key(Qt::Key_F3);
  EXPECT_EQ(Selected(), 2);

  // XIO Halt was XIO Stop.
  Click(5);
  ASSERT_EQ(Selected(), 5);
  const QPoint at = PointOf(5);
  QHelpEvent event(QEvent::ToolTip, at, image().mapToGlobal(at));
  QApplication::sendEvent(&image(), &event);
  EXPECT_TRUE(QToolTip::text().startsWith("was: XIO Stop\n"))
      << QToolTip::text().toStdString();
  // XIC Reset is of a rung the old version did not have.
  Click(12);
  const QPoint on = PointOf(12);
  QHelpEvent added(QEvent::ToolTip, on, image().mapToGlobal(on));
  QApplication::sendEvent(&image(), &added);
  EXPECT_TRUE(QToolTip::text().startsWith("new in this version"))
      << QToolTip::text().toStdString();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(NavigationTest, ARoutineTheFileDoesNotHoldIsTold) {
  TFrmMain& window = Open(std::string(
      "//COMM Main\nSOR\nJSR Missing 0\nEOR\n//COMM Other\nSOR\nXIC A\n"
      "EOR\nEND\n"));
  QTest::qWait(0);
  DoubleClick(2);
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(window.PanelText(2), "routine \"Missing\" is not in this file");
  // A plain listing's tree holds the routines its remarks name.
  EXPECT_NE(Item("Main"), nullptr);
  EXPECT_NE(Item("Other"), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace rungwise::testing
