// Menus, tool bar and icons: what the commands do, who owns a shortcut,
// where the buttons stand, and the flat look.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/flat_style.h"
#include "app/image_lists.h"
#include "app/main_menu.h"
#include "app/tool_bar.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

// Collects the warnings Qt prints while it is installed.
class WarningRecorder {
 public:
  WarningRecorder() { previous_ = qInstallMessageHandler(&Record); }
  ~WarningRecorder() { qInstallMessageHandler(previous_); }
  static std::vector<std::string>& warnings() {
    static std::vector<std::string> recorded;
    return recorded;
  }

 private:
  static void Record(QtMsgType type, const QMessageLogContext& /*context*/,
                     const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
      warnings().push_back(message.toStdString());
    }
  }
  QtMessageHandler previous_;
};

// Everything a command could change.
struct WindowState {
  QImage picture;
  int redraws;
  ladder::Selection selection;
  QString caption;
  QString panels[3];

  static WindowState Of(TFrmMain& window, ImageControl& image) {
    return {image.image(),
            image.bitmap_count(),
            window.ladder().selection(),
            window.windowTitle(),
            {window.PanelText(0), window.PanelText(1), window.PanelText(2)}};
  }
};

void ExpectSameState(const WindowState& a, const WindowState& b) {
  EXPECT_EQ(a.picture, b.picture);
  EXPECT_EQ(a.redraws, b.redraws);
  EXPECT_EQ(a.selection, b.selection);
  EXPECT_EQ(a.caption, b.caption);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.panels[i], b.panels[i]) << i;
}

QString ShownShortcut(const QAction& action) {
  const qsizetype tab = action.text().indexOf(u'\t');
  return tab < 0 ? QString() : action.text().mid(tab + 1);
}

class MenuTest : public WindowTest {
 protected:
  // The example listing with its first contact selected.
  TFrmMain& OpenWithSelection(Edition edition = Edition::kFull) {
    TFrmMain& window = Open(std::string(kExample), edition);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      image().mapTo(&window, QPoint(150, 50)));
    EXPECT_EQ(window.ladder().selection(), (ladder::Selection{2, 2}));
    return window;
  }
  QAction* Action(const char* name) {
    QAction* action = window().findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
};

struct NewCommand {
  const char* name;
  std::function<void(TFrmMain&)> run;
};

void PrintTo(const NewCommand& command, std::ostream* out) {
  *out << command.name;
}

class NewCommandTest : public MenuTest,
                       public ::testing::WithParamInterface<NewCommand> {};

TEST_P(NewCommandTest, RedrawsAsAResizeDoesWithoutReadingTheFileAgain) {
  TFrmMain& window = OpenWithSelection();
  ResizePictureTo(image().size() + QSize(20, 10));
  const QImage resized = image().image();
  const int redraws = image().bitmap_count();
  WriteListing("SOR\nXIO X9.9\nEOR\n");
  GetParam().run(window);
  EXPECT_EQ(image().bitmap_count(), redraws + 1);
  EXPECT_EQ(image().image(), resized);
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, NewCommandTest,
    ::testing::Values(
        NewCommand{"CtrlN",
                   [](TFrmMain& window) {
                     QTest::keySequence(&window, QKeySequence("Ctrl+N"));
                   }},
        NewCommand{"MenuItem",
                   [](TFrmMain& window) {
                     window.findChild<QAction*>("New1")->trigger();
                   }},
        NewCommand{"ToolButton",
                   [](TFrmMain& window) {
                     QTest::mouseClick(window.findChild<QToolButton*>("btn2"),
                                       Qt::LeftButton);
                   }}),
    [](const ::testing::TestParamInfo<NewCommand>& info) {
      return info.param.name;
    });

// In ladderview the viewing commands own their keys (F3 among them); in the
// basic program every key but Ctrl+N goes to its first owner and does nothing.
TEST_F(MenuTest, OtherShortcutsGoToTheFirstOwnerAndChangeNothing) {
  TFrmMain& window = OpenWithSelection(Edition::kBasic);
  const WindowState before = WindowState::Of(window, image());
  WarningRecorder recorder;
  WarningRecorder::warnings().clear();

  std::set<std::string> pressed;
  int keys = 0;
  for (const MenuEntry& owner : MainMenuEntries()) {
    if (owner.shortcut == nullptr || owner.handler != nullptr) continue;
    if (!pressed.insert(owner.shortcut).second) continue;
    // Every item that shows this key; only the first in menu order acts.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const MenuEntry& other : MainMenuEntries()) {
      if (other.shortcut == nullptr ||
          std::string(other.shortcut) != owner.shortcut) {
        continue;
      }
      spies.push_back(std::make_unique<QSignalSpy>(Action(other.name),
                                                   &QAction::triggered));
    }
    QTest::keySequence(&window,
                       QKeySequence(QString::fromLatin1(owner.shortcut)));
    ++keys;
    for (size_t i = 0; i < spies.size(); ++i) {
      EXPECT_EQ(spies[i]->count(), i == 0 ? 1 : 0)
          << owner.shortcut << " item " << i;
    }
  }
  EXPECT_GE(keys, 2);  // F3 and Ctrl+I among them
  EXPECT_TRUE(pressed.count("F3") && pressed.count("Ctrl+I"));
  ExpectSameState(WindowState::Of(window, image()), before);
  EXPECT_EQ(WarningRecorder::warnings(), std::vector<std::string>{});
}

TEST_F(MenuTest, ShortcutTextsPutShiftBeforeCtrlBeforeAlt) {
  TFrmMain& window = Open(std::string(kExample));
  std::set<QKeySequence> owned;
  int shown = 0;
  for (const QAction* action : window.menuBar()->findChildren<QAction*>()) {
    const QString text = ShownShortcut(*action);
    if (text.isEmpty()) continue;
    ++shown;
    const QKeySequence key(text, QKeySequence::PortableText);
    EXPECT_FALSE(key.isEmpty()) << text.toStdString();
    qsizetype last = -1;
    for (const char* modifier : {"Shift+", "Ctrl+", "Alt+"}) {
      const qsizetype at = text.indexOf(QLatin1String(modifier));
      if (at < 0) continue;
      EXPECT_GT(at, last) << text.toStdString();
      last = at;
    }
    if (!action->shortcut().isEmpty()) {
      EXPECT_EQ(action->shortcut(), key) << text.toStdString();
      EXPECT_TRUE(owned.insert(key).second)
          << "two owners of " << text.toStdString();
    }
  }
  EXPECT_GT(shown, static_cast<int>(owned.size()));  // F3 and Ctrl+I twice
  EXPECT_TRUE(owned.count(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)));
}

TEST_F(MenuTest, ChoosingAProtocolKeepsTheMarks) {
  Open(std::string(kExample));
  QAction* rtu = Action("M1");
  QAction* asc = Action("M2");
  ASSERT_NE(rtu->actionGroup(), nullptr);
  EXPECT_EQ(rtu->actionGroup(), asc->actionGroup());
  EXPECT_TRUE(rtu->actionGroup()->isExclusive());
  for (QAction* chosen : {asc, rtu, asc}) {
    chosen->trigger();
    EXPECT_TRUE(rtu->isChecked());
    EXPECT_FALSE(asc->isChecked());
  }
}

struct ExitPath {
  const char* name;
  std::function<void(TFrmMain&)> run;
};

void PrintTo(const ExitPath& path, std::ostream* out) { *out << path.name; }

class ExitTest : public MenuTest,
                 public ::testing::WithParamInterface<ExitPath> {};

class CloseCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::Close) ++count;
    return false;
  }
};

TEST_P(ExitTest, ClosesTheWindowOnceAndFreesTheListing) {
  TFrmMain& window = Open(std::string(kExample));
  CloseCounter closes;
  window.installEventFilter(&closes);
  GetParam().run(window);
  QApplication::processEvents();
  EXPECT_EQ(closes.count, 1);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.ladder().listing(), nullptr);
  window.removeEventFilter(&closes);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExitTest,
    ::testing::Values(
        ExitPath{"MenuItem",
                 [](TFrmMain& window) {
                   window.findChild<QAction*>("Exit1")->trigger();
                 }},
        ExitPath{"AltFThenX",
                 [](TFrmMain& window) {
                   QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
                   QWidget* menu = QApplication::activePopupWidget();
                   ASSERT_NE(menu, nullptr);
                   EXPECT_EQ(menu->objectName(), "File1");
                   QTest::keyClick(menu, Qt::Key_X);
                 }},
        ExitPath{"CloseBox", [](TFrmMain& window) { window.close(); }}),
    [](const ::testing::TestParamInfo<ExitPath>& info) {
      return info.param.name;
    });

// A menu opened with the pointer and closed with Escape hands the keyboard
// back to the window: a plain letter then opens nothing.
TEST_F(MenuTest, EscapeFromAMenuReturnsTheFocusToTheWindow) {
  TFrmMain& window = Open(std::string(kExample));
  // The window's own focus, before any menu opens (none of its controls
  // takes the keyboard).
  QWidget* focused = window.focusWidget();
  QMenuBar* bar = window.menuBar();
  for (const char* name : {"File1", "Edit1"}) {
    SCOPED_TRACE(name);
    auto* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
    ASSERT_NE(menu, nullptr);
    const QRect title = bar->actionGeometry(menu->menuAction());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return QApplication::activePopupWidget() != nullptr; }));
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_NE(window.focusWidget(), bar);
    EXPECT_FALSE(bar->hasFocus());
    EXPECT_EQ(window.focusWidget(), focused);
    // The offscreen platform leaves the closed menu active, where a window
    // system would activate the window again; the keys below reach it as a
    // keyboard's would.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Letters that are access keys of menus (F, E, C) open nothing.
    for (Qt::Key key : {Qt::Key_F, Qt::Key_E, Qt::Key_C}) {
      QTest::keyClick(window.windowHandle(), key);
      QApplication::processEvents();
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << key;
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
  }
  // Alt with an access key still opens its menu.
  QTest::keyClick(window.windowHandle(), Qt::Key_F, Qt::AltModifier);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(QApplication::activePopupWidget()->objectName(), "File1");
  QApplication::activePopupWidget()->close();
}

TEST_F(MenuTest, ToolButtonsStandEdgeToEdgeFromTheLeft) {
  TFrmMain& window = Open(std::string(kExample));
  auto* bar = window.findChild<ToolBar*>(QStringLiteral("tlb1"));
  ASSERT_NE(bar, nullptr);
  int x = 0;
  for (const ToolEntry& entry : ToolBarEntries()) {
    auto* item = bar->findChild<QWidget*>(QString::fromLatin1(entry.name));
    ASSERT_NE(item, nullptr) << entry.name;
    const bool separator = entry.icon == ToolEntry::kSeparator;
    const int width = separator ? 8 : 25;
    EXPECT_EQ(item->geometry(), QRect(x, 2, width, 22)) << entry.name;
    if (!separator) {
      auto* button = qobject_cast<QToolButton*>(item);
      ASSERT_NE(button, nullptr) << entry.name;
      EXPECT_TRUE(button->autoRaise()) << entry.name;
      EXPECT_TRUE(button->text().isEmpty()) << entry.name;
      EXPECT_FALSE(button->icon().isNull()) << entry.name;
    }
    x += width;
  }
  EXPECT_EQ(x, 565);
}

TEST_F(MenuTest, HintsShowAsTooltipsExceptOnThreeButtons) {
  TFrmMain& window = Open(std::string(kExample));
  auto* bar = window.findChild<ToolBar*>(QStringLiteral("tlb1"));
  std::set<std::string> silent;
  for (QToolButton* button : bar->findChildren<QToolButton*>()) {
    const std::string name = button->objectName().toStdString();
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5),
                    button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &help);
    // A button without a hint leaves the event to others and shows nothing.
    if (!help.isAccepted()) {
      silent.insert(name);
      continue;
    }
    EXPECT_TRUE(QToolTip::isVisible()) << name;
    EXPECT_FALSE(QToolTip::text().isEmpty()) << name;
    EXPECT_EQ(QToolTip::text(), button->toolTip()) << name;
  }
  QToolTip::hideText();
  EXPECT_EQ(silent, (std::set<std::string>{"ToolButton16", "ToolButton19",
                                           "ToolButton20"}));
  EXPECT_EQ(window.findChild<QToolButton*>("btn2")->toolTip(), "新建工程");
}

bool HasVisiblePixels(const QIcon& icon) {
  const QImage image = icon.pixmap(16, 16).toImage();
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0) return true;
    }
  }
  return false;
}

TEST(IconTest, EveryIconTheTablesUseIsThereAndNotBlank) {
  for (const MenuEntry& entry : MainMenuEntries()) {
    if (entry.icon < 0) continue;
    EXPECT_LT(entry.icon, ImageList1.count()) << entry.name;
    EXPECT_TRUE(HasVisiblePixels(ImageList1.Icon(entry.icon))) << entry.name;
  }
  for (const ToolEntry& entry : ToolBarEntries()) {
    if (entry.icon == ToolEntry::kSeparator) continue;
    EXPECT_LT(entry.icon, il1.count()) << entry.name;
    EXPECT_TRUE(HasVisiblePixels(il1.Icon(entry.icon))) << entry.name;
  }
  const QIcon program = ApplicationIcon();
  for (const int size : {16, 24, 32, 48}) {
    EXPECT_TRUE(program.availableSizes().contains(QSize(size, size))) << size;
  }
}

TEST_F(MenuTest, ItemsShowIconsInTheirColumnAndTheSelectionInHighlight) {
  TFrmMain& window = Open(std::string(kExample));
  EXPECT_FALSE(window.windowIcon().isNull());
  auto* file = window.findChild<QMenu*>(QStringLiteral("File1"));
  ASSERT_NE(file, nullptr);
  for (const QFont& font : {file->font(), window.menuBar()->font()}) {
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(font.pixelSize(), 11);
  }
  EXPECT_EQ(window.font().family(), "MS Sans Serif");
  file->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));

  const QImage plain = file->grab().toImage();
  const QRgb face = file->palette().color(QPalette::Window).rgb();
  const auto column_is_empty = [&](const QImage& shot, QRect row, int from,
                                   int to) {
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left() + from; x < row.left() + to; ++x) {
        if (shot.pixel(x, y) != shot.pixel(row.left() + from, row.top())) {
          return false;
        }
      }
    }
    return true;
  };
  const QRect with_icon = file->actionGeometry(Action("New1"));
  const QRect without_icon = file->actionGeometry(Action("PagePreview1"));
  EXPECT_EQ(plain.pixel(without_icon.topLeft()), face);
  EXPECT_FALSE(column_is_empty(plain, with_icon, 0, FlatStyle::kIconColumn));
  EXPECT_TRUE(column_is_empty(plain, without_icon, 0, FlatStyle::kIconColumn));
  // The caption begins right of the column.
  EXPECT_TRUE(column_is_empty(plain, with_icon, FlatStyle::kIconColumn,
                              FlatStyle::kIconColumn + 4));
  EXPECT_FALSE(column_is_empty(plain, with_icon, FlatStyle::kIconColumn,
                               with_icon.width() / 2));

  file->setActiveAction(Action("PagePreview1"));
  const QImage selected = file->grab().toImage();
  const QRgb highlight = file->palette().color(QPalette::Highlight).rgb();
  EXPECT_EQ(selected.pixel(without_icon.topLeft()), highlight);
  EXPECT_EQ(selected.pixel(without_icon.topLeft() + QPoint(3, 3)), highlight);
  EXPECT_EQ(selected.pixel(with_icon.topLeft()), face);
  file->close();
}

}  // namespace
}  // namespace rungwise::testing
