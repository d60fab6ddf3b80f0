// The viewing commands of ladderview in the real event loop: each is chosen
// by its key, its dialog is answered by typing into it as a user would, and
// what the window shows afterwards is compared with a press on the same
// element or with hand-counted lines.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMetaObject>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <string>

#include "app/main_menu.h"
#include "ladder/check.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

// Sixty rungs under one remark: rung k is lines 1 + 4k to 4 + 4k.
std::string LongListing() {
  std::string text = "//COMM Long\n";
  for (int k = 0; k < 60; ++k) {
    text += "SOR\nXIC In" + std::to_string(k) + "\nOTE Out" +
            std::to_string(k) + "\nEOR\n";
  }
  return text + "END\n";
}

// Answers the modal dialog named `name` once it shows: `answer` gets it.
// shown() tells whether it showed.
class DialogAnswer {
 public:
  DialogAnswer(const QString& name, std::function<void(QWidget*)> answer)
      : name_(name), answer_(std::move(answer)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // It waits as long as the dialog takes to show on a loaded machine;
      // the test goes on without it when none shows.
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog->objectName() != name_) {
        // Another dialog would block the test for good: it fails instead.
        if (dialog != nullptr && clock_.elapsed() > 20000) {
          if (auto* other = qobject_cast<QDialog*>(dialog)) other->reject();
        }
        return;
      }
      // Answered, and still open a second later (a busy dialog may let an
      // answer pass): answered again.
      if (shown_ && answered_.elapsed() < 1000) return;
      shown_ = true;
      answered_.start();
      answer_(dialog);
    });
    clock_.start();
    timer_.start();
  }
  bool shown() const { return shown_; }

 private:
  QString name_;
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QElapsedTimer clock_;
  QElapsedTimer answered_;
  bool shown_ = false;
};

// Types `text` into the dialog's line edit and presses Return.
std::function<void(QWidget*)> Type(const QString& text) {
  return [text](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  };
}

// Goes to the file's folder in the file dialog, types its name and accepts
// the dialog as its Open button does. (Typed whole, a path is taken apart
// by the dialog while it is still reading folders on a busy machine, and a
// click or a Return could go to the list of names it offers.)
std::function<void(QWidget*)> ChooseFile(const QString& path) {
  return [path](QWidget* dialog) {
    auto* files = static_cast<QFileDialog*>(dialog);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    files->setDirectory(QFileInfo(path).absolutePath());
    edit->clear();
    QTest::keyClicks(edit, QFileInfo(path).fileName());
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  };
}

class ViewCommandTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Qt's file dialog keeps its history in the user's settings: each test
    // keeps its own, in its folder, rather than sharing (and locking) one.
    for (const QSettings::Format format :
         {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope,
                         QDir::current().filePath(QStringLiteral("settings")));
    }
  }
  void Key(const char* key) {
    // A closed dialog hands activation back to the window in its own time.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::keySequence(&window(), QKeySequence(QString::fromLatin1(key)));
  }
  // Ctrl+F with `text` typed into the dialog.
  void Find(const QString& text) {
    DialogAnswer answer(QStringLiteral("FindDialog"), Type(text));
    Key("Ctrl+F");
    EXPECT_TRUE(answer.shown());
  }
  void GoTo(const QString& text) {
    DialogAnswer answer(QStringLiteral("GotoDialog"), Type(text));
    Key("Ctrl+G");
    EXPECT_TRUE(answer.shown());
  }
  // A left press at the middle of `line`'s element.
  void PressOn(int line) {
    const ladder::ElementBox box = window().ladder().table()[line];
    const int y =
        (box.top + box.bottom) / 2 - ladder::kScrollStep * ScrollBar().value();
    QTest::mouseClick(
        window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
        image().mapTo(&window(), QPoint((box.left + box.right) / 2, y)));
  }
  QScrollBar& ScrollBar() {
    return *window().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
  }
};

TEST_F(ViewCommandTest, FindSelectsAsAPressDoesAndFindNextGoesOnAndWraps) {
  Open(std::string(kExample));
  Find(QStringLiteral("q0.0"));  // another case than the listing's
  // Line 4 is XIC Q0.0, the first line naming it.
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{4, 4}));
  EXPECT_EQ(window().windowTitle(), QStringLiteral("XIC Q0.0"));
  const QImage found = picture();
  const QString box = window().PanelText(0);
  EXPECT_FALSE(box.isEmpty());

  Key("F3");
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{7, 7}));
  EXPECT_EQ(window().windowTitle(), QStringLiteral("OTE Q0.0"));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 2 of 2"));
  Key("F3");  // past the last hit: back to the first
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{4, 4}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 1 of 2"));
  // Every hit is marked, the selected one too, in the picture a redraw
  // draws.
  const QImage stepped = picture();
  window().btn2Click();
  EXPECT_EQ(stepped, picture());

  // A press on the same element shows the same picture and texts.
  PressOn(7);
  PressOn(4);
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{4, 4}));
  EXPECT_EQ(picture(), found);
  EXPECT_EQ(window().PanelText(0), box);

  Find(QStringLiteral("nowhere"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{4, 4}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("\"nowhere\" not found"));
  // The next hit tells its count instead.
  Find(QStringLiteral("I0.1"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{6, 6}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 1 of 1"));
  EXPECT_TRUE(boxes_.empty());
}

// Find looks at the words the diagram draws, cut in the listing's own
// character set: in GB18030 the lead byte 0x81 takes the space after it, so
// line 2's contact shows the one tag `A<81> B`, and B is found there.
TEST_F(ViewCommandTest, FindSeesTheWordsOfAGbListingAsTheDiagramDrawsThem) {
  Open(
      "//COMM \xC6\xF4\xB6\xAF\r\nSOR\r\nXIC A\x81 B\r\nOTE Q\r\nEOR\r\n"
      "END\r\n");
  Find(QStringLiteral("B"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{2, 2}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 1 of 1"));
}

// Pixels of `line`'s box in the picture that the fill behind a hit made of
// white.
int FilledPixels(TFrmMain& window, const QImage& picture, int line) {
  const ladder::ElementBox box = window.ladder().table()[line];
  const int dy = window.model().position() * ladder::kScrollStep;
  int filled = 0;
  for (int y = std::max(0, box.top - dy);
       y <= std::min(picture.height() - 1, box.bottom - dy); ++y) {
    for (int x = std::max(0, box.left);
         x <= std::min(picture.width() - 1, box.right); ++x) {
      filled += picture.pixel(x, y) == qRgb(191, 223, 255);
    }
  }
  return filled;
}

TEST_F(ViewCommandTest, FindMarksEveryHitCountsThemAndGoesBackWithShiftF3) {
  // Lines 2, 6 and 10 read Run_1; line 3 reads Run_10.
  Open(
      "SOR\nXIC Start\nXIC Run_1\nOTE A\nEOR\n"
      "SOR\nXIC Run_1\nXIC Run_10\nOTE B\nEOR\n"
      "SOR\nXIC Run_1\nOTE C\nEOR\nEND\n");
  EXPECT_EQ(FilledPixels(window(), picture(), 2), 0);
  Find(QStringLiteral("run_1"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{2, 2}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 1 of 4"));
  for (const int line : {2, 6, 7, 11}) {
    EXPECT_GT(FilledPixels(window(), picture(), line), 100) << line;
  }
  for (const int line : {1, 3, 8, 12}) {
    EXPECT_EQ(FilledPixels(window(), picture(), line), 0) << line;
  }
  // Shift+F3 goes to the hit before, past the first to the last.
  Key("Shift+F3");
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{11, 11}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 4 of 4"));
  Key("Shift+F3");
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{7, 7}));
  Key("F3");
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{11, 11}));

  // A whole word: Run_10 is no hit of Run_1, nor marked.
  DialogAnswer answer(QStringLiteral("FindDialog"), [](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("FindText"));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Run_1"));
    auto* whole = dialog->findChild<QCheckBox*>(QStringLiteral("WholeWord"));
    ASSERT_NE(whole, nullptr);
    QTest::mouseClick(whole, Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, whole->height() / 2));
    QTest::keyClick(edit, Qt::Key_Return);
  });
  Key("Ctrl+F");
  EXPECT_TRUE(answer.shown());
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{2, 2}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("hit 1 of 3"));
  EXPECT_EQ(FilledPixels(window(), picture(), 7), 0);
  EXPECT_GT(FilledPixels(window(), picture(), 6), 100);
  // Found nowhere: the marks go.
  Find(QStringLiteral("nowhere"));
  EXPECT_EQ(FilledPixels(window(), picture(), 6), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ViewCommandTest, FindScrollsTheHitIntoView) {
  Open(LongListing());
  ASSERT_EQ(ScrollBar().value(), 0);
  Find(QStringLiteral("Out50"));
  const int line = 1 + 4 * 50 + 2;
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{line, line}));
  const ladder::ElementBox box = window().ladder().table()[line];
  const int top = ScrollBar().value() * ladder::kScrollStep;
  EXPECT_GT(top, 0);
  EXPECT_GE(box.top, top);
  EXPECT_LT(box.bottom, top + image().height());
  EXPECT_EQ(window().windowTitle(), QStringLiteral("OTE Out50"));
}

// An operand found far down a tall block is brought into view, not only
// the block's top: where it is drawn comes from the whole pass.
TEST_F(ViewCommandTest, FindScrollsToTheOperandFoundInATallBlock) {
  std::string block = "ADD";
  for (int j = 1; j <= 1000; ++j) block += " op" + std::to_string(j);
  const std::string listing = "SOR\nXIC Go\n" + block + "\nEOR\nEND\n";
  Open(listing);
  Find(QStringLiteral("op999"));
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{2, 2}));
  const ladder::Listing whole = ladder::Listing::FromBytes(listing);
  ladder::LadderView view;
  view.set_cached(false);
  view.SetListing(&whole);
  ladder::RecordingCanvas canvas(4000, 20000);
  view.DrawListing(canvas, 0);
  int y = -1;
  for (const ladder::CanvasOp& op : canvas.ops()) {
    if (op.kind == ladder::CanvasOp::Kind::kText && op.text == "op999") {
      y = op.y1;
    }
  }
  ASSERT_GT(y, 0);
  const int top = ScrollBar().value() * ladder::kScrollStep;
  EXPECT_GE(y, top);
  EXPECT_LT(y, top + image().height());
}

TEST_F(ViewCommandTest, FindScrollsAcrossADiagramThatMadeRoom) {
  // Tags too long for their cells: the diagram makes room and grows wider
  // than the picture, its coil far to the right.
  std::string text = "SOR\n";
  for (int k = 0; k < 6; ++k) {
    text +=
        "XIC Contact_with_a_long_descriptive_name_" + std::to_string(k) + "\n";
  }
  text += "OTE Far_right_coil\nEOR\nEND\n";
  Open(text);
  auto* across = window().findChild<QScrollBar*>(QStringLiteral("ScrollBar2"));
  ASSERT_NE(across, nullptr);
  ASSERT_EQ(across->value(), 0);
  Find(QStringLiteral("far_right"));
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{7, 7}));
  const ladder::ElementBox box = window().ladder().table()[7];
  const int left = across->value() * ladder::kScrollStep;
  EXPECT_GT(left, 0);
  EXPECT_GE(box.left, left);
  EXPECT_LT(box.right, left + image().width());
}

TEST_F(ViewCommandTest, GoToPutsTheRungAtTheTopAndSelectsIt) {
  Open(LongListing());
  GoTo(QStringLiteral("42"));
  const int sor = 1 + 4 * 42;
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{sor, sor}));
  const int top = window().ladder().table()[sor].top -
                  ScrollBar().value() * ladder::kScrollStep;
  EXPECT_GE(top, 0);
  EXPECT_LT(top, ladder::kScrollStep);
  EXPECT_EQ(window().windowTitle(), QStringLiteral("SOR"));

  GoTo(QStringLiteral("60"));  // rungs are numbered 0 to 59
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{sor, sor}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("rung \"60\" not found"));
  EXPECT_TRUE(boxes_.empty());
}

// What lies in the part of a long listing not laid out yet is found there:
// the rest is laid out first, as End does. (Told "not found" before.)
TEST_F(ViewCommandTest, FindAndGoToReachWhatIsNotLaidOutYet) {
  constexpr int kRungs = 300000;
  std::string text;
  for (int i = 0; i < kRungs; ++i) text += "SOR\nXIC I0.0\nOTE Q0.0\nEOR\n";
  text += "SOR\nXIC Last_Tag\nOTE Q0.1\nEOR\nEND\n";
  const int last_sor = 4 * kRungs;
  for (const bool go_to : {false, true}) {
    SCOPED_TRACE(go_to ? "Go to" : "Find");
    Open(text);
    ASSERT_FALSE(window().ladder().laid_out());
    if (go_to) {
      GoTo(QString::number(kRungs));
    } else {
      Find(QStringLiteral("last_tag"));
    }
    const int line = go_to ? last_sor : last_sor + 1;
    EXPECT_EQ(window().ladder().selection(), (ladder::Selection{line, line}));
    EXPECT_TRUE(window().ladder().laid_out());
    EXPECT_EQ(window().PanelText(2),
              go_to ? QString() : QStringLiteral("hit 1 of 1"));
    // The hit is in the picture.
    const int top = window().ladder().table()[line].top -
                    ScrollBar().value() * ladder::kScrollStep;
    EXPECT_GE(top, 0);
    EXPECT_LT(top, image().height());
  }
  // What is nowhere is still not found, once looked for everywhere.
  Open(text);
  Find(QStringLiteral("Nowhere"));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("\"Nowhere\" not found"));
  EXPECT_TRUE(boxes_.empty());
}

// A rung's comment, and a remark right above it, show with the rung.
TEST_F(ViewCommandTest, GoToShowsTheRungsCommentAboveIt) {
  std::string listing = LongListing();
  const std::string rung = "SOR\nXIC In42\n";
  listing.insert(listing.find(rung),
                 "//COMM Station\n\n//LINE \"Starts the pump\"\n");
  Open(listing);
  GoTo(QStringLiteral("42"));
  const int sor = 1 + 4 * 42 + 3;
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{sor, sor}));
  const int top = window().ladder().table()[sor - 3].top -
                  ScrollBar().value() * ladder::kScrollStep;
  EXPECT_GE(top, 0);
  EXPECT_LT(top, ladder::kScrollStep);
}

// The diagram moves under a pointer resting on the picture: panel 1 shows
// the point now under it, as a move there would.
TEST_F(ViewCommandTest, GoToTellsThePointNowUnderThePointer) {
  Open(LongListing());
  const QPoint at(100, 100);
  QCursor::setPos(image().mapToGlobal(at));
  GoTo(QStringLiteral("40"));
  const int scroll = ScrollBar().value();
  ASSERT_GT(scroll, 0);
  EXPECT_EQ(window().PanelText(1),
            QStringLiteral("X:%1Y:%2").arg(at.x()).arg(at.y() + 20 * scroll));
}

TEST_F(ViewCommandTest, AnExportGoesToARoutinesRungAndShowsWhereTheRungIs) {
  QFile source(
      QStringLiteral(RUNGWISE_SOURCE_DIR "/tests/exports/data/motor.L5X"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  Open(std::string());
  window().OpenFile(source.fileName());
  // By hand from the export: MainRoutine's third rung (number 2) is drawn
  // from line 18 of the listing; Seal_In's Logic routine starts at line 45.
  GoTo(QStringLiteral("MainRoutine 2"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{18, 18}));
  EXPECT_EQ(window().PanelText(2),
            QStringLiteral("MainProgram/MainRoutine rung 2"));
  GoTo(QStringLiteral("seal_in/logic 0"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{45, 45}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("Seal_In/Logic rung 0"));
  // A number alone is a rung of the routine on screen, numbered as the
  // diagram numbers it, from 0 in each routine: Seal_In/Logic's rung 0.
  GoTo(QStringLiteral("0"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{45, 45}));
  // It has no rung 4 (the fifth rung of the file).
  GoTo(QStringLiteral("4"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{45, 45}));
  EXPECT_EQ(window().PanelText(2), QStringLiteral("rung \"4\" not found"));
  GoTo(QStringLiteral("MainRoutine 0"));
  GoTo(QStringLiteral("1"));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{12, 12}));
  // A press shows the place too.
  PressOn(13);  // XIC Motor, in MainRoutine's rung 1
  EXPECT_EQ(window().PanelText(2),
            QStringLiteral("MainProgram/MainRoutine rung 1"));
}

// View > wrap: the export is laid out again at the width chosen, and the
// selected element stays selected and on screen.
TEST_F(ViewCommandTest,
       TheViewMenuWrapsAnExportsLongRungsAndKeepsTheSelection) {
  std::string rung = "\t\tN: ";
  for (int k = 1; k <= 20; ++k) {
    rung += "XIC(Permissive_" + std::to_string(k) + "_Healthy)";
  }
  const QString file = QDir::current().filePath(QStringLiteral("long.L5K"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(("PROGRAM Line\n\tROUTINE Conveyor\n" + rung +
               "OTE(Conveyor_Run);\n\t\tN: XIC(A)OTE(B);\n\tEND_ROUTINE\n"
               "END_PROGRAM\n")
                  .c_str());
  }
  Open(std::string());
  window().OpenFile(file);
  const auto choose = [&](const char* name) {
    QAction* action = window().findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    EXPECT_TRUE(action->isChecked()) << name;
  };
  // At 1200 pixels, as it opens.
  EXPECT_LE((window().ladder().right_rail() + 2), 1200);
  // The coil, which the wrapped rung puts on its second band.
  constexpr int kCoil = 22;  // after the remark, the SOR and 20 contacts
  Find(QStringLiteral("Conveyor_Run"));
  ASSERT_EQ(window().ladder().selection(), (ladder::Selection{kCoil, kCoil}));
  const auto shown = [&] {
    const ladder::ElementBox box = window().ladder().table()[kCoil];
    const int top = ScrollBar().value() * ladder::kScrollStep;
    const int left =
        window().findChild<QScrollBar*>(QStringLiteral("ScrollBar2"))->value() *
        ladder::kScrollStep;
    return box.top >= top && box.bottom <= top + image().height() &&
           box.left >= left && box.right <= left + image().width();
  };
  EXPECT_TRUE(shown());
  choose("WrapNone1");
  EXPECT_GT((window().ladder().right_rail() + 2), 2800);
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{kCoil, kCoil}));
  EXPECT_TRUE(shown());
  choose("WrapAtWindow1");
  EXPECT_LE((window().ladder().right_rail() + 2),
            std::max(ladder::Listing::kLeastWrap, image().width()));
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{kCoil, kCoil}));
  EXPECT_TRUE(shown());
  choose("WrapAt12001");
  EXPECT_LE((window().ladder().right_rail() + 2), 1200);
  EXPECT_GT((window().ladder().right_rail() + 2), 1000);
  EXPECT_TRUE(shown());
}

// View > wrap chosen as soon as a long export opens, while the thread that
// read it may still be deciding its layout at the width it was read with:
// the window shows what opening the export with that choice shows.
TEST_F(ViewCommandTest, WrapChosenAtOnceOnALongExportLaysItOutAsOpenedSo) {
  std::string rung = "\t\tN: ";
  for (int k = 1; k <= 20; ++k) {
    rung += "XIC(Permissive_" + std::to_string(k) + "_Healthy)";
  }
  // One wide rung, then enough short ones (SOR, XIC, OTE, EOR each) that
  // the listing is laid out as far as each picture needs.
  std::string text =
      "PROGRAM Line\n\tROUTINE Conveyor\n" + rung + "OTE(Conveyor_Run);\n";
  for (int k = 0; k < 26000; ++k) text += "\t\tN: XIC(A)OTE(B);\n";
  text += "\tEND_ROUTINE\nEND_PROGRAM\n";
  const QString file = QDir::current().filePath(QStringLiteral("long.L5K"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text.c_str());
  }
  // Away from the 1200 pixels it opens with. Unwrapped, the wide rung
  // reaches past 2800 pixels; wrapped, it does not.
  const struct {
    const char* item;
    bool wide;
  } kChoices[] = {{"WrapNone1", true}, {"WrapAtWindow1", false}};
  for (const auto& choice : kChoices) {
    SCOPED_TRACE(choice.item);
    // Built on the file as the command line names it, and the choice made
    // before the window even shows.
    TFrmMain window(Edition::kFull, file);
    ASSERT_GT(window.ladder().listing()->size(), 100000u);
    QAction* action =
        window.findChild<QAction*>(QString::fromLatin1(choice.item));
    ASSERT_NE(action, nullptr);
    action->trigger();
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto picture = [&window] {
      return window.findChild<ImageControl*>(QStringLiteral("Image1"))->image();
    };
    const int rail = window.ladder().right_rail();
    EXPECT_EQ(rail + 2 > 2800, choice.wide) << rail;
    const QImage changed = picture();
    // Opened afresh with the choice made: the same layout and picture.
    window.OpenFile(file);
    EXPECT_EQ(window.ladder().right_rail(), rail);
    EXPECT_EQ(picture(), changed);
  }
  EXPECT_TRUE(boxes_.empty());
}

// View > Tag descriptions takes an export's descriptions off the picture
// and puts them back; the listing is laid out again each time, and the
// selected element stays selected and on screen.
TEST_F(ViewCommandTest, TheViewMenuTurnsTagDescriptionsOffAndOn) {
  const QString file = QStringLiteral(RUNGWISE_SOURCE_DIR
                                      "/tests/exports/data/descriptions.L5X");
  Open(std::string());
  window().OpenFile(file);
  QAction* item = window().findChild<QAction*>(QStringLiteral("Descriptions1"));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isCheckable());
  EXPECT_TRUE(item->isChecked());
  Find(QStringLiteral("Undescribed_Alarm"));
  const ladder::Selection coil = window().ladder().selection();
  ASSERT_GE(coil.first, 0);
  const auto shown = [&] {
    const ladder::ElementBox box = window().ladder().table()[coil.first];
    const int top = ScrollBar().value() * ladder::kScrollStep;
    return box.top >= top && box.bottom <= top + image().height();
  };
  const ladder::ElementBox with = window().ladder().table()[coil.first];
  EXPECT_TRUE(shown());

  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(window().ladder().listing()->descriptions_shown());
  EXPECT_EQ(window().ladder().selection(), coil);
  // The rows above it lost the room their descriptions took.
  EXPECT_LT(window().ladder().table()[coil.first].top, with.top);
  EXPECT_TRUE(shown());

  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_EQ(window().ladder().selection(), coil);
  EXPECT_EQ(window().ladder().table()[coil.first], with);
  EXPECT_TRUE(shown());
}

TEST_F(ViewCommandTest, OpenReplacesTheDiagramAndAnUnreadableFileKeepsIt) {
  Open(std::string(kExample));
  const QString other = QDir::current().filePath(QStringLiteral("other.txt"));
  {
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SOR\nXIC Pump_On\nOTE Pump\nEOR\nEND\n");
  }
  {
    DialogAnswer answer(QStringLiteral("OpenDialog"), ChooseFile(other));
    Key("Ctrl+O");
    ASSERT_TRUE(answer.shown());
  }
  EXPECT_EQ(window().file(), other);
  ASSERT_EQ(window().ladder().listing()->size(), 5u);
  EXPECT_EQ(window().ladder().listing()->line(1), "XIC Pump_On");
  const QImage shown = picture();

  // An export whose XML breaks off cannot be read: the error box, and the
  // diagram stays.
  const QString broken = QDir::current().filePath(QStringLiteral("broken.L5X"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\"?>\n<RSLogix5000Content><Controller");
  }
  {
    // The tool button for Open asks as well.
    DialogAnswer answer(QStringLiteral("OpenDialog"), ChooseFile(broken));
    QTest::mouseClick(window().findChild<QToolButton*>(QStringLiteral("btn3")),
                      Qt::LeftButton);
    ASSERT_TRUE(answer.shown());
  }
  // The box shows once the handler is back in the event loop.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes_.empty(); }, 3000));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].title, QStringLiteral("Rungwise V" RUNGWISE_VERSION));
  EXPECT_TRUE(boxes_[0].text.contains(QStringLiteral("broken.L5X")))
      << boxes_[0].text.toStdString();
  EXPECT_EQ(window().file(), other);
  EXPECT_EQ(window().ladder().listing()->line(1), "XIC Pump_On");
  window().btn2Click();
  EXPECT_EQ(picture(), shown);
}

// The pointer's place told in panel 1 is a place of the diagram shown: a
// file opened in its stead is shown from its top, so the text of the file
// before goes with it.
TEST_F(ViewCommandTest, OpenTellsNoPointerPlaceOfTheFileBefore) {
  Open(LongListing());
  ScrollBar().setValue(5);
  QTest::mouseMove(window().windowHandle(),
                   image().mapTo(&window(), QPoint(100, 100)));
  ASSERT_EQ(window().PanelText(1), QStringLiteral("X:100Y:200"));
  const QString other = QDir::current().filePath(QStringLiteral("other.txt"));
  {
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SOR\nXIC Pump_On\nOTE Pump\nEOR\nEND\n");
  }
  {
    DialogAnswer answer(QStringLiteral("OpenDialog"), ChooseFile(other));
    Key("Ctrl+O");
    ASSERT_TRUE(answer.shown());
  }
  ASSERT_EQ(window().file(), other);
  EXPECT_EQ(ScrollBar().value(), 0);
  // Empty, or the point of the new diagram under a pointer still resting on
  // the picture.
  const QString told = window().PanelText(1);
  EXPECT_TRUE(told.isEmpty() || told == QStringLiteral("X:100Y:100"))
      << told.toStdString();
}

// The print dialog's answer: without printers it offers a PDF file, whose
// name is typed in, and is accepted.
std::function<void(QWidget*)> PrintToFile(const QString& path) {
  return [path](QWidget* dialog) {
    QLineEdit* file = nullptr;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
      if (edit->isVisible() && edit->isEnabled()) file = edit;
    }
    ASSERT_NE(file, nullptr);
    file->selectAll();
    QTest::keyClicks(file, path);
    static_cast<QDialog*>(dialog)->accept();
  };
}

TEST_F(ViewCommandTest, PrintWritesTheWholeDiagramThroughThePrintDialog) {
  Open(LongListing());
  // Without printers the dialog offers a PDF file; its name is typed in.
  const QString pdf = QDir::current().filePath(QStringLiteral("printed.pdf"));
  DialogAnswer answer(QStringLiteral("PrintDialog"), PrintToFile(pdf));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  QFile printed(pdf);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.read(5) == "%PDF-");
  // Sixty rungs of 60 rows need four A4 pages: at most 18 fit on one.
  EXPECT_EQ(window().PanelText(2), QStringLiteral("4 pages printed"));
  EXPECT_TRUE(boxes_.empty());
}

// The window's print has the pages of the tool's PDF unless the user picks
// another page: 300 rungs take 17 pages in `rungwise render -o OUT.pdf`
// (A4 with margins of 15 mm), 18 with the printer's own margins.
TEST_F(ViewCommandTest, PrintHasThePagesOfTheToolsPdf) {
  std::string listing;
  for (int k = 0; k < 300; ++k) {
    listing += "SOR\nXIC I" + std::to_string(k) + "\nOTE Q" +
               std::to_string(k) + "\nEOR\n";
  }
  Open(listing + "END");
  const QString pdf = QDir::current().filePath(QStringLiteral("ok300.pdf"));
  DialogAnswer answer(QStringLiteral("PrintDialog"), PrintToFile(pdf));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  EXPECT_EQ(window().PanelText(2), QStringLiteral("17 pages printed"));
}

// A document that cannot be written whole is told, not counted as printed:
// /dev/full takes no byte.
TEST_F(ViewCommandTest, PrintToAFileThatCannotBeWrittenIsTold) {
  Open(LongListing());
  DialogAnswer answer(QStringLiteral("PrintDialog"),
                      PrintToFile(QStringLiteral("/dev/full")));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes_.empty(); }, 3000));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, QStringLiteral("Cannot write file \"/dev/full\". "
                                           "No space left on device."));
  EXPECT_NE(window().PanelText(2), QStringLiteral("4 pages printed"));
}

// A listing a line of which stops the drawing prints what the window shows
// of it, and the print says so, as the tool's does.
TEST_F(ViewCommandTest, PrintOfAListingThatStopsTellsWhereItStops) {
  std::string listing = LongListing();
  listing.insert(listing.rfind("END"), "SOR\nXIC z\nBND\nOTE y\nEOR\n");
  Open(listing);
  const size_t opened = boxes_.size();  // the error box of the drawing
  const QString pdf = QDir::current().filePath(QStringLiteral("cut.pdf"));
  DialogAnswer answer(QStringLiteral("PrintDialog"), PrintToFile(pdf));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes_.size() > opened; }, 3000));
  ASSERT_EQ(boxes_.size(), opened + 1);
  EXPECT_EQ(boxes_.back().text,
            QStringLiteral("BND without an open BST on line 244."));
  EXPECT_EQ(window().PanelText(2),
            QStringLiteral("4 pages printed; the drawing stops"));
  QFile printed(pdf);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(printed.read(5) == "%PDF-");
}

// A file saved as UTF-16 shows next to nothing: the third panel tells why,
// as the check does, until another file is opened.
TEST_F(ViewCommandTest, AUtf16FileIsToldOfInTheStatusBar) {
  std::string utf16;
  for (const char c : std::string("SOR\nXIC Start\nOTE Motor\nEOR\nEND\n")) {
    utf16 += c;
    utf16 += '\0';
  }
  Open(utf16);
  EXPECT_EQ(window().PanelText(2).toStdString(), ladder::kLooksLikeUtf16);
  QFile plain(QStringLiteral("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("SOR\nXIC Start\nOTE Motor\nEOR\nEND\n");
  plain.close();
  window().OpenFile(QStringLiteral("plain.txt"));
  EXPECT_EQ(window().PanelText(2), QString());
  // So is a byte-order mark, which spoils the first line.
  QFile marked(QStringLiteral("marked.txt"));
  ASSERT_TRUE(marked.open(QIODevice::WriteOnly));
  marked.write("\xEF\xBB\xBFSOR\nXIC Start\nOTE Motor\nEOR\nEND\n");
  marked.close();
  window().OpenFile(QStringLiteral("marked.txt"));
  EXPECT_EQ(window().PanelText(2).toStdString(),
            ladder::kStartsWithByteOrderMark);
}

// A file that could not be read leaves nothing to print: the error box
// says so, and no print dialog comes.
TEST_F(ViewCommandTest, NothingIsPrintedOfAFileNotRead) {
  Open(std::nullopt);  // no temp.txt
  const size_t opened = boxes_.size();
  ASSERT_GE(opened, 1u);
  DialogAnswer answer(QStringLiteral("PrintDialog"),
                      PrintToFile(QDir::current().filePath("none.pdf")));
  Key("Ctrl+P");
  EXPECT_TRUE(QTest::qWaitFor([&] { return boxes_.size() > opened; }, 3000));
  ASSERT_EQ(boxes_.size(), opened + 1);
  EXPECT_EQ(boxes_.back().text.toStdString(),
            "Nothing to print: \"temp.txt\" was not read.");
  EXPECT_FALSE(answer.shown());
  EXPECT_FALSE(QFile::exists(QStringLiteral("none.pdf")));
}

// One page is a page.
TEST_F(ViewCommandTest, APrintOfOnePageSaysPage) {
  Open(std::string(kExample));
  const QString pdf = QDir::current().filePath(QStringLiteral("one.pdf"));
  DialogAnswer answer(QStringLiteral("PrintDialog"), PrintToFile(pdf));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  EXPECT_EQ(window().PanelText(2), QStringLiteral("1 page printed"));
}

// The listing shown is not printed over, by whatever name.
TEST_F(ViewCommandTest, PrintOverTheListingShownIsRefused) {
  Open(LongListing());
  const QString shown = QDir::current().filePath(QStringLiteral("temp.txt"));
  DialogAnswer answer(QStringLiteral("PrintDialog"), PrintToFile(shown));
  Key("Ctrl+P");
  ASSERT_TRUE(answer.shown());
  EXPECT_TRUE(QTest::qWaitFor([this] { return !boxes_.empty(); }, 3000));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            QStringLiteral("Cannot write file \"%1\". It is the file read, "
                           "which writing would replace.")
                .arg(shown));
  QFile listing(shown);
  ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
  EXPECT_EQ(listing.readAll().toStdString(), LongListing());
}

// Printing a long listing shows its progress, and Cancel stops it: a PDF
// file is then not written at all.
TEST_F(ViewCommandTest, PrintingCanBeCancelledFromItsProgress) {
  std::string listing;
  for (int k = 0; k < 40000; ++k) {
    listing += "SOR\nXIC In" + std::to_string(k) + "\nOTE Out\nEOR\n";
  }
  Open(listing + "END\n");
  const QString pdf = QDir::current().filePath(QStringLiteral("long.pdf"));
  DialogAnswer print(QStringLiteral("PrintDialog"), PrintToFile(pdf));
  int done_when_cancelled = -1;
  DialogAnswer cancel(QStringLiteral("PrintProgress"),
                      [&done_when_cancelled](QWidget* dialog) {
                        auto* progress = static_cast<QProgressDialog*>(dialog);
                        done_when_cancelled = progress->value();
                        progress->cancel();
                      });
  Key("Ctrl+P");
  ASSERT_TRUE(print.shown());
  ASSERT_TRUE(cancel.shown());
  EXPECT_GE(done_when_cancelled, 0);
  EXPECT_EQ(window().PanelText(2),
            QStringLiteral("printing cancelled; nothing written"));
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ViewCommandTest, TheSelectedElementsToolTipListsItsTagsUses) {
  Open(std::string(kExample));
  PressOn(4);  // XIC Q0.0
  const ladder::ElementBox box = window().ladder().table()[4];
  const QPoint at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  QHelpEvent event(QEvent::ToolTip, at, image().mapToGlobal(at));
  QApplication::sendEvent(&image(), &event);
  // By hand: Q0.0 is read on line 5 and written on line 8, both in rung 0.
  EXPECT_EQ(QToolTip::text(),
            QStringLiteral("Q0.0\n  rung 0, line 5: read (XIC)\n"
                           "  rung 0, line 8: write (OTE)"));
  // Away from the selected element there is no tip.
  QHelpEvent away(QEvent::ToolTip, QPoint(5, 5),
                  image().mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&image(), &away);
  // Qt hides a tip after a short fade.
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));

  // Another listing opened: the tip tells its uses, not the last one's.
  const QString other = QDir::current().filePath(QStringLiteral("other.txt"));
  {
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SOR\nXIC Q0.0\nOTE Lamp\nEOR\nEND\n");
  }
  window().OpenFile(other);
  PressOn(1);
  const ladder::ElementBox contact = window().ladder().table()[1];
  const QPoint on((contact.left + contact.right) / 2,
                  (contact.top + contact.bottom) / 2);
  QHelpEvent again(QEvent::ToolTip, on, image().mapToGlobal(on));
  QApplication::sendEvent(&image(), &again);
  EXPECT_EQ(QToolTip::text(),
            QStringLiteral("Q0.0\n  rung 0, line 2: read (XIC)"));
}

// In an export the tip names each use's routine and rung as the export
// numbers them, as rungwise xref does, and no line of the listing the
// window made of it; a structure's uses through its members are its uses
// too, each told by the member.
TEST_F(ViewCommandTest, AnExportsToolTipNamesTheRoutineAndRungAndMembers) {
  const QString file = QDir::current().filePath(QStringLiteral("duty.L5K"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(
        "PROGRAM DUTY_CYCLE\n"
        "\tROUTINE Setup\n"
        "\t\tN: MOV(5000,Cycle.PRE);\n"
        "\tEND_ROUTINE\n"
        "\tROUTINE Logic\n"
        "\t\tN: XIO(Cycle.DN)TON(Cycle,?,?);\n"
        "\t\tN: XIC(Cycle.DN)OTE(Pulse);\n"
        "\tEND_ROUTINE\n"
        "END_PROGRAM\n");
  }
  OpenNamed(file);
  // The TON's line: the block after the contact in Logic's rung 0.
  int ton = -1;
  const ladder::Listing& listing = *window().ladder().listing();
  for (size_t i = 0; i < listing.size(); ++i) {
    if (listing.line(i).starts_with("TON")) ton = static_cast<int>(i);
  }
  ASSERT_GE(ton, 0);
  PressOn(ton);
  ASSERT_EQ(window().ladder().selection().first, ton);
  const ladder::ElementBox box = window().ladder().table()[ton];
  const QPoint at(
      (box.left + box.right) / 2,
      (box.top + box.bottom) / 2 - ladder::kScrollStep * ScrollBar().value());
  QHelpEvent event(QEvent::ToolTip, at, image().mapToGlobal(at));
  QApplication::sendEvent(&image(), &event);
  // By hand, in the export's order.
  EXPECT_EQ(QToolTip::text(),
            QStringLiteral("Cycle\n"
                           "  DUTY_CYCLE/Setup rung 0: write Cycle.PRE (MOV)\n"
                           "  DUTY_CYCLE/Logic rung 0: read Cycle.DN (XIO)\n"
                           "  DUTY_CYCLE/Logic rung 0: read/write (TON)\n"
                           "  DUTY_CYCLE/Logic rung 1: read Cycle.DN (XIC)"))
      << QToolTip::text().toStdString();
}

// End on a listing long enough to take a while to lay out shows how far the
// layout has got, and Cancel stops it where it is, in the window as it was;
// End again goes on to the true end.
TEST_F(ViewCommandTest, EndOnALongListingShowsItsProgressAndCanBeCancelled) {
  const int rungs = 1000000;
  std::string listing;
  listing.reserve(static_cast<size_t>(rungs) * 26);
  for (int i = 0; i < rungs; ++i) listing += "SOR\nXIC I0.0\nOTE Q0.0\nEOR\n";
  Open(listing + "SOR\nXIC Last_Rung\nEOR\nEND\n");
  ASSERT_FALSE(window().ladder().laid_out());
  const auto cancel = [](QWidget* dialog) {
    static_cast<QProgressDialog*>(dialog)->cancel();
  };
  // Find, whose hit lies past what is laid out, likewise.
  {
    DialogAnswer answer(QStringLiteral("LayoutProgress"), cancel);
    Find(QStringLiteral("last_rung"));
    ASSERT_TRUE(answer.shown()) << "no progress shown for Find";
  }
  EXPECT_EQ(window().ladder().selection().first, -1);
  EXPECT_EQ(
      window().PanelText(2),
      QStringLiteral("laying out cancelled; the rest of the listing follows"));
  {
    DialogAnswer answer(QStringLiteral("LayoutProgress"), cancel);
    Key("End");
    ASSERT_TRUE(answer.shown()) << "no progress shown";
  }
  EXPECT_FALSE(window().ladder().laid_out());
  // Where the picture was, at the end of what is laid out at most.
  EXPECT_LT(ScrollBar().value(), (50 + 60 * rungs) / 20 - 10);
  EXPECT_EQ(window().model().position(), ScrollBar().value());
  EXPECT_TRUE(boxes_.empty());

  Key("End");
  EXPECT_TRUE(window().ladder().laid_out());
  // Rung r's wire at 50 + 60 r; END's text cell ends 30 below its last rung.
  const int bottom = 50 + 60 * (rungs + 1) + 30;
  EXPECT_EQ(ScrollBar().maximum(), (bottom + 20 - image().height() + 19) / 20);
  EXPECT_EQ(ScrollBar().value(), ScrollBar().maximum());
  Key("F3");
  EXPECT_EQ(window().ladder().selection().first, 4 * rungs + 1);
}

TEST_F(ViewCommandTest, F3AndCtrlOBelongToTheViewingCommandsInLadderviewOnly) {
  for (const Edition edition : {Edition::kFull, Edition::kBasic}) {
    Open(std::string(kExample), edition);
    const bool full = edition == Edition::kFull;
    const auto action = [this](const char* name) {
      return window().findChild<QAction*>(QString::fromLatin1(name));
    };
    EXPECT_EQ(action("FindNext1")->shortcut().isEmpty(), !full);
    EXPECT_EQ(action("N70")->shortcut().isEmpty(), full);
    EXPECT_EQ(action("Open1")->shortcut().isEmpty(), !full);
  }
}

TEST_F(ViewCommandTest, TheBasicProgramsViewingCommandsDoNothing) {
  Open(std::string(kExample), Edition::kBasic);
  const QImage before = picture();
  for (const char* name : {"Open1", "Find1", "FindNext1", "Goto1", "Print1"}) {
    // A dialog would block here; none may show.
    window().findChild<QAction*>(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << name;
  }
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(window().ladder().selection(), (ladder::Selection{-1, -1}));
  EXPECT_EQ(window().PanelText(2), QString());
}

}  // namespace
}  // namespace rungwise::testing
