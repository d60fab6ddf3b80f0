// Opening a file other than temp.txt: named on the command line, or dropped
// on the window; listings and exports alike.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <string>

#include "exports/places.h"
#include "ladder/ladder_view.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

std::string Data(const std::string& name) {
  QFile file(QStringLiteral(RUNGWISE_SOURCE_DIR "/tests/exports/data/") +
             QString::fromStdString(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll().toStdString();
}

void Write(const QString& name, const std::string& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The listing's lines, as the window holds them.
std::string Shown(const TFrmMain& window) {
  std::string text;
  const ladder::Listing& listing = *window.ladder().listing();
  for (size_t i = 0; i < listing.size(); ++i) {
    text.append(listing.line(i));
    text += '\n';
  }
  return text;
}

// Drags `file` over the window and drops it, as the platform would deliver
// it; returns whether the window took the drop.
bool Drop(TFrmMain& window, const QString& file) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath(file))});
  const QPoint at(300, 200);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  QApplication::processEvents();
  return drop.isAccepted();
}

QScrollBar& ScrollBar(TFrmMain& window) {
  return *window.findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
}

using OpenFileTest = WindowTest;

TEST_F(OpenFileTest, OpensTheExportNamedOnTheCommandLine) {
  Write("plant.L5X", Data("motor.L5X"));
  TFrmMain& window = OpenNamed("plant.L5X");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Shown(window), Data("motor.txt"));
  EXPECT_EQ(window.windowTitle(), "PLC IDE");
  EXPECT_GT(window.ladder().count(), 0);  // drawn
  // The window knows where each line came from.
  const exports::RoutineOrigin* routine = window.program().RoutineOfLine(3);
  ASSERT_NE(routine, nullptr);
  EXPECT_EQ(routine->Name(), "MainProgram/MainRoutine");
  // A press selects as in any listing: the first contact is line 3.
  const ladder::ElementBox& contact = window.ladder().table()[3];
  window.Image1MouseDown(Qt::LeftButton,
                         QPoint(contact.left + 2, contact.top + 2));
  EXPECT_EQ(window.ladder().selection().first, 3);
  EXPECT_EQ(window.windowTitle(), "XIC Start");
}

// A PLCopen project opens as the controller exports do: its networks drawn
// as the listing the reader makes of them, each line placed in its POU.
TEST_F(OpenFileTest, OpensAPlcOpenProject) {
  Write("plc.xml", Data("plant.xml"));
  TFrmMain& window = OpenNamed("plc.xml");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Shown(window), Data("plant.txt"));
  EXPECT_GT(window.ladder().count(), 0);
  EXPECT_EQ(exports::PlaceOfLine(window.program(), 4), "Main rung 0");
  const ladder::ElementBox& contact = window.ladder().table()[4];
  window.Image1MouseDown(Qt::LeftButton,
                         QPoint(contact.left + 2, contact.top + 2));
  EXPECT_EQ(window.windowTitle(), "XIC Start");
  // One whose wiring is broken is told, and nothing of it is shown.
  boxes_.clear();
  std::string broken = Data("plant.xml");
  const std::string wire = "<connection refLocalId=\"5\"/>";
  broken.replace(broken.find(wire), wire.size(),
                 "<connection refLocalId=\"500\"/>");
  Write("broken.xml", broken);
  TFrmMain& refused = OpenNamed("broken.xml");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            "broken.xml:270:19: error: Main, element 6: wired from element "
            "500, which does not exist.");
  EXPECT_EQ(refused.ladder().listing()->size(), 0u);
}

TEST_F(OpenFileTest, BothEditionsOpenAListingUnderAnyName) {
  Write("conveyor", std::string(kExample));
  for (const Edition edition : {Edition::kFull, Edition::kBasic}) {
    TFrmMain& window = OpenNamed("conveyor", edition);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Shown(window), kExample);
    EXPECT_EQ(window.ladder().count(), 10);
  }
}

TEST_F(OpenFileTest, AFileThatCannotBeReadIsToldAndTheWindowOpensEmpty) {
  Write("broken.L5K", "PROGRAM P\n\tROUTINE R\n\t\tN: XIC(a)OTE(b);\n");
  struct Case {
    QString file;
    QString text;
  };
  const Case cases[] = {
      {"none.L5X", "Cannot open file \"" +
                       QDir::current().absoluteFilePath("none.L5X") +
                       "\". No such file or directory."},
      {"broken.L5K",
       "broken.L5K:4:1: error: the file is cut short: ROUTINE R has no "
       "END_ROUTINE."},
      // The file is there, but its name came as bytes that are not UTF-8.
      {QString::fromLocal8Bit("caf\xE9.txt"),
       QString::fromUtf8("Cannot open file \"caf\xEF\xBF\xBD.txt\". Its name "
                         "is not UTF-8 text; file names must be UTF-8 here.")},
  };
  std::ofstream("caf\xE9.txt") << kExample;
  for (const Case& c : cases) {
    boxes_.clear();
    TFrmMain& window = OpenNamed(c.file);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Rungwise V" RUNGWISE_VERSION);
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.ladder().listing()->size(), 0u);
  }
}

// One rung that cannot be read hides nothing else: the window draws every
// other rung, the broken one as its error in its place, and the error box
// tells it once, in either edition.
TEST_F(OpenFileTest, ARungThatCannotBeReadIsDrawnAsItsErrorAndToldOnce) {
  Write("broken.L5K",
        "PROGRAM P\n\tROUTINE R\n\t\tN: XIC(a)OTE(b);\n"
        "\t\tN: XIC(c)[OTE(d);\n\t\tN: XIC(e)OTE(f);\n"
        "\tEND_ROUTINE\nEND_PROGRAM\n");
  for (const Edition edition : {Edition::kFull, Edition::kBasic}) {
    boxes_.clear();
    TFrmMain& window = OpenNamed("broken.L5K", edition);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              "broken.L5K:4:12: error: P/R, rung 1: '[' is not closed\n"
              "The rung is shown as its error; the others are drawn.");
    EXPECT_EQ(Shown(window),
              "//COMM P/R\nSOR\nXIC a\nOTE b\nEOR\n"
              "//LINE \"rung 1: '[' is not closed at column 7\"\n"
              "SOR\nXIC e\nOTE f\nEOR\nEND\n");
    EXPECT_EQ(window.ladder().count(), 11);  // drawn to the end
    // The rung after it keeps its number in the routine.
    EXPECT_EQ(exports::PlaceOfLine(window.program(), 7), "P/R rung 2");
    // Drawing again tells nothing more.
    window.btn2Click();
    QApplication::processEvents();
    EXPECT_EQ(boxes_.size(), 1u);
  }
}

TEST_F(OpenFileTest, ADroppedFileOpensInTheWindow) {
  TFrmMain& window = Open(std::string(kExample));
  // Select the first contact and scroll: the new file starts afresh.
  window.Image1MouseDown(Qt::LeftButton, QPoint(150, 50));
  ASSERT_EQ(window.ladder().selection().first, 2);
  ScrollBar(window).setValue(1);
  Write("plant.L5K", Data("motor.L5K"));
  EXPECT_TRUE(Drop(window, "plant.L5K"));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(Shown(window), Data("motor.txt"));
  EXPECT_EQ(window.file(), QDir::current().absoluteFilePath("plant.L5K"));
  EXPECT_EQ(window.ladder().selection(), ladder::Selection{});
  EXPECT_EQ(window.windowTitle(), "PLC IDE");
  EXPECT_EQ(window.PanelText(0), "");
  EXPECT_EQ(ScrollBar(window).value(), 0);
  EXPECT_GT(window.ladder().count(), 0);
}

TEST_F(OpenFileTest, ADroppedFileThatCannotBeReadLeavesTheWindowAsItWas) {
  TFrmMain& window = Open(std::string(kExample));
  window.Image1MouseDown(Qt::LeftButton, QPoint(150, 50));
  Write("broken.L5X", "<?xml version=\"1.0\"?>\n<RSLogix5000Content>");
  EXPECT_TRUE(Drop(window, "broken.L5X"));
  ASSERT_EQ(boxes_.size(), 1u);
  const QString broken = QDir::current().absoluteFilePath("broken.L5X");
  EXPECT_EQ(boxes_[0].text,
            broken +
                ":2:21: error: the file is cut short: Premature end of "
                "document.");
  EXPECT_EQ(Shown(window), kExample);
  EXPECT_EQ(window.file(), "temp.txt");
  EXPECT_EQ(window.ladder().selection().first, 2);
  EXPECT_EQ(window.windowTitle(), "XIC I0.0");
  EXPECT_TRUE(window.isVisible());
  // A drop of something that is no file is not taken.
  QMimeData text;
  text.setText("XIC I0.0");
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace rungwise::testing
