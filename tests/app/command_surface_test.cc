// The menu bar and the tool bar as the user sees them, checked against
// tables written out here from the program's documented command surface:
// captions, shortcut texts, icons by their pictures, hints and the order of
// items and groups. The tables that build the bars are not read.
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/tool_bar.h"
#include "tests/app/window_fixture.h"

namespace rungwise::testing {
namespace {

struct MenuRow {
  int depth;  // 0 a menu of the bar, 1 its item, 2 a submenu's
  const char* name;
  const char* caption;  // "-": a separator line
  const char* shortcut;
  const char* icon;  // the picture's file in the menu icons, or none
};

constexpr MenuRow kMenuRows[] = {
    {0, "File1", "文件(&F)", nullptr, nullptr},
    {1, "New1", "新建", "Ctrl+N", "page"},
    {1, "Open1", "打开...", nullptr, "open-folder-arrow"},
    {1, "N1", "-", nullptr, nullptr},
    {1, "Save1", "保存", "Ctrl+S", "floppy-disk"},
    {1, "SaveAs1", "另存为...", nullptr, "floppy-disk-plus"},
    {1, "N10", "-", nullptr, nullptr},
    {1, "PagePreview1", "打印设置...", nullptr, nullptr},
    {1, "Print1", "打印...", "Ctrl+P", "printer"},
    {1, "N7", "-", nullptr, nullptr},
    {1, "N12", "导入库文件...", "Ctrl+I", nullptr},
    {1, "N13", "导出库文件...", nullptr, nullptr},
    {1, "N16", "增加/修改库文件...", "Ctrl+E", nullptr},
    {1, "N2", "-", nullptr, nullptr},
    {1, "Exit1", "退出(&X)", nullptr, nullptr},
    {0, "Edit1", "编辑(&E)", nullptr, nullptr},
    {1, "Undo1", "撤消", "Ctrl+Z", "undo-arrow"},
    {1, "Redo1", "还原", "Ctrl+Y", "redo-arrow"},
    {1, "N3", "-", nullptr, nullptr},
    {1, "N6", "剪切", "Ctrl+X", "scissors"},
    {1, "Copy1", "拷贝", "Ctrl+C", "two-pages"},
    {1, "Paste1", "粘贴", "Ctrl+V", "clipboard"},
    {1, "N27", "-", nullptr, nullptr},
    {1, "N28", "新建网络", "F9", nullptr},
    {1, "N70", "增加分支", "F3", nullptr},
    {1, "N65", "增加常开触点", "F4", nullptr},
    {1, "N66", "增加常闭触点", "F5", nullptr},
    {1, "N67", "增加线圈", "F6", nullptr},
    {1, "f1", "增加高级指令", "F7", nullptr},
    {1, "N4", "-", nullptr, nullptr},
    {1, "N64", "删除", nullptr, nullptr},
    {1, "SelectAll1", "全选", "Ctrl+A", nullptr},
    {1, "N5", "-", nullptr, nullptr},
    {1, "Find1", "查找...", "Ctrl+F", "magnifier"},
    {1, "FindNext1", "查找下一个", "F3", "magnifier-arrow"},
    {1, "Replace1", "替换...", "Ctrl+H", "numbers-arrows"},
    {1, "N8", "-", nullptr, nullptr},
    {1, "Convert1", "转换...", nullptr, nullptr},
    {1, "N14", "-", nullptr, nullptr},
    {1, "Goto1", "转到...", "Ctrl+G", "page-arrow"},
    {0, "View1", "视图(&C)", nullptr, nullptr},
    {1, "N35", "变量监控", nullptr, nullptr},
    {1, "N57", "指令列表", "Ctrl+I", nullptr},
    {1, "N15", "-", nullptr, nullptr},
    {1, "BPR1", "梯形图", nullptr, nullptr},
    {1, "BPC1", "功能块", nullptr, nullptr},
    {1, "BPU1", "IL指令", nullptr, nullptr},
    {1, "N17", "-", nullptr, nullptr},
    {1, "NoEditing2", "只读选项", nullptr, nullptr},
    {1, "N18", "-", nullptr, nullptr},
    {1, "N9", "通迅参数设置", "Ctrl+Alt+C", nullptr},
    {1, "N11", "-", nullptr, nullptr},
    {1, "Options1", "PLC选项...", nullptr, nullptr},
    {0, "N20", "控制(&C)", nullptr, nullptr},
    {1, "N23", "通迅协议", nullptr, nullptr},
    {2, "M1", "MODBUS RTU", nullptr, nullptr},
    {2, "M2", "MODBUS ASC", nullptr, nullptr},
    {1, "P1", "PLC状态", nullptr, nullptr},
    {2, "N30", "运行", nullptr, nullptr},
    {2, "N31", "停止", nullptr, nullptr},
    {2, "N32", "复位", nullptr, nullptr},
    {2, "N33", "清空", nullptr, nullptr},
    {1, "N34", "-", nullptr, nullptr},
    {1, "N59", "在线控制", nullptr, nullptr},
    {1, "N22", "-", nullptr, nullptr},
    {1, "N21", "PLC硬件组态", "Ctrl+Alt+P", "pushpin"},
    {1, "N61", "-", nullptr, nullptr},
    {1, "N60", "下载硬件配置", nullptr, nullptr},
    {1, "N62", "下载内存数据", nullptr, nullptr},
    {1, "N63", "网络通迅配置", nullptr, nullptr},
    {0, "N36", "工具(&T)", nullptr, nullptr},
    {1, "N37", "梯形图在线仿真", "Ctrl+L", nullptr},
    {1, "N58", "软元件测试", nullptr, nullptr},
    {1, "N68", "-", nullptr, nullptr},
    {1, "N69", "选项", "Shift+Ctrl+F12", nullptr},
    {0, "N24", "窗口(&W)", nullptr, nullptr},
    {1, "N25", "指令窗口", "Ctrl+Alt+I", nullptr},
    {1, "N26", "-", nullptr, nullptr},
    {1, "N29", "下一窗口", nullptr, nullptr},
    {0, "About1", "关于(&A)", nullptr, nullptr},
    {1, "N19", "帮助(&H)", nullptr, "help-book"},
};

struct ToolRow {
  const char* name;
  const char* icon;  // the picture's file in the tool bar icons; null: a
                     // separator
  const char* hint;  // null: none
  int left;
};

constexpr ToolRow kToolRows[] = {
    {"btn2", "page", "新建工程", 0},
    {"btn3", "open-folder", "打开工程", 25},
    {"btn4", "floppy-disk", "保存", 50},
    {"btn7", nullptr, nullptr, 75},
    {"btn10", "arrow-up", "上载程序", 83},
    {"btn12", "arrow-down", "下载程序", 108},
    {"ToolButton12", nullptr, nullptr, 133},
    {"ToolButton7", "torch", "查找", 141},
    {"ToolButton8", "torch-dots", "查找下一个", 166},
    {"ToolButton9", "torch-arrow-down", "替换", 191},
    {"ToolButton10", nullptr, nullptr, 216},
    {"ToolButton11", "scissors", "剪切", 224},
    {"ToolButton13", "two-pages", "复制", 249},
    {"ToolButton14", "clipboard", "粘贴", 274},
    {"ToolButton16", "red-cross", nullptr, 299},
    {"btn11", nullptr, nullptr, 324},
    {"ToolButton17", "dotted-wire-contact", "增加网络", 332},
    {"ToolButton18", "branch", "增加分支", 357},
    {"btn13", "open-contact", "增加常开触点", 382},
    {"btn14", "closed-contact", "增加常闭触点", 407},
    {"btn16", "coil", "增加线圈", 432},
    {"ToolButton19", "unlatch-coil", nullptr, 457},
    {"ToolButton20", "latch-coil", nullptr, 482},
    {"ToolButton21", "checklist", "增加功能块", 507},
    {"ToolButton22", nullptr, nullptr, 532},
    {"btn21", "question-mark", "帮助", 540},
};

QImage Picture(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage().convertToFormat(
      QImage::Format_ARGB32_Premultiplied);
}

QImage Picture(const char* folder, const char* file) {
  const QIcon icon(QStringLiteral(":/icons/%1/%2.svg")
                       .arg(QLatin1String(folder), QLatin1String(file)));
  EXPECT_FALSE(icon.isNull()) << file;
  return Picture(icon);
}

struct ShownItem {
  int depth;
  QAction* action;
};

// Every entry of the bar in menu order: each menu before its items, a
// submenu's items after it.
void Walk(const QList<QAction*>& actions, int depth,
          std::vector<ShownItem>* out) {
  for (QAction* action : actions) {
    // ladderview's own items are checked where they are tested.
    if (IsViewerOnlyItem(action->objectName().toStdString())) continue;
    out->push_back({depth, action});
    if (action->menu() != nullptr) {
      Walk(action->menu()->actions(), depth + 1, out);
    }
  }
}

using CommandSurfaceTest = WindowTest;

TEST_F(CommandSurfaceTest, MenusShowTheirItemsInOrder) {
  TFrmMain& window = Open(std::string(kExample));
  std::vector<ShownItem> shown;
  Walk(window.menuBar()->actions(), 0, &shown);
  ASSERT_EQ(shown.size(), std::size(kMenuRows));
  for (size_t i = 0; i < shown.size(); ++i) {
    const MenuRow& row = kMenuRows[i];
    SCOPED_TRACE(row.name);
    QAction* action = shown[i].action;
    EXPECT_EQ(shown[i].depth, row.depth);
    EXPECT_EQ(action->objectName(), QString::fromLatin1(row.name));
    const bool separator = std::string(row.caption) == "-";
    EXPECT_EQ(action->isSeparator(), separator);
    if (separator) continue;
    const QString text =
        action->menu() != nullptr ? action->menu()->title() : action->text();
    const qsizetype tab = text.indexOf(u'\t');
    EXPECT_EQ(text.left(tab), QString::fromUtf8(row.caption));
    // ladderview gives Open the Ctrl+O it has no other shortcut for.
    const char* shortcut =
        std::string(row.name) == "Open1" ? "Ctrl+O" : row.shortcut;
    EXPECT_EQ(tab < 0 ? QString() : text.mid(tab + 1),
              shortcut ? QString::fromLatin1(shortcut) : QString());
    EXPECT_TRUE(action->isEnabled());
    EXPECT_TRUE(action->isVisible());
    if (row.icon == nullptr) {
      EXPECT_TRUE(action->icon().isNull());
    } else {
      ASSERT_FALSE(action->icon().isNull());
      EXPECT_EQ(Picture(action->icon()), Picture("menu", row.icon));
    }
  }
}

TEST_F(CommandSurfaceTest, ToolBarShowsItsButtonsInGroups) {
  TFrmMain& window = Open(std::string(kExample));
  auto* bar = window.findChild<ToolBar*>(QStringLiteral("tlb1"));
  ASSERT_NE(bar, nullptr);
  std::vector<QWidget*> items;
  for (QObject* child : bar->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child);
        widget != nullptr && !widget->objectName().isEmpty()) {
      items.push_back(widget);
    }
  }
  std::sort(items.begin(), items.end(),
            [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  ASSERT_EQ(items.size(), std::size(kToolRows));
  for (size_t i = 0; i < items.size(); ++i) {
    const ToolRow& row = kToolRows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(items[i]->objectName(), QString::fromLatin1(row.name));
    EXPECT_EQ(items[i]->x(), row.left);
    auto* button = qobject_cast<QToolButton*>(items[i]);
    EXPECT_EQ(button == nullptr, row.icon == nullptr);
    if (button == nullptr || row.icon == nullptr) continue;
    EXPECT_EQ(button->toolTip(),
              row.hint ? QString::fromUtf8(row.hint) : QString());
    EXPECT_EQ(Picture(button->icon()), Picture("toolbar", row.icon));
  }
}

}  // namespace
}  // namespace rungwise::testing
