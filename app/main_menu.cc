#include "app/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "app/frm_main.h"
#include "app/image_lists.h"

namespace rungwise {
namespace {

using enum Radio;

// Captions are the program's Chinese texts in UTF-8.
constexpr MenuEntry kEntries[] = {
    {0, "File1", QT_TRANSLATE_NOOP("Menu", "文件(&F)")},
    {1, "New1", QT_TRANSLATE_NOOP("Menu", "新建"), "Ctrl+N", 5,
     &TFrmMain::btn2Click},
    {1, "Open1", QT_TRANSLATE_NOOP("Menu", "打开..."), nullptr, 6,
     &TFrmMain::Open1Click, kNone, "Ctrl+O"},
    {1, "N1", "-"},
    {1, "Save1", QT_TRANSLATE_NOOP("Menu", "保存"), "Ctrl+S", 7},
    {1, "SaveAs1", QT_TRANSLATE_NOOP("Menu", "另存为..."), nullptr, 16},
    {1, "N10", "-"},
    {1, "PagePreview1", QT_TRANSLATE_NOOP("Menu", "打印设置...")},
    {1, "Print1", QT_TRANSLATE_NOOP("Menu", "打印..."), "Ctrl+P", 12,
     &TFrmMain::Print1Click},
    {1, "N7", "-"},
    {1, "N12", QT_TRANSLATE_NOOP("Menu", "导入库文件..."), "Ctrl+I"},
    {1, "N13", QT_TRANSLATE_NOOP("Menu", "导出库文件...")},
    {1, "N16", QT_TRANSLATE_NOOP("Menu", "增加/修改库文件..."), "Ctrl+E"},
    {1, "N2", "-"},
    {1, "Exit1", QT_TRANSLATE_NOOP("Menu", "退出(&X)"), nullptr, -1,
     &TFrmMain::Exit1Click},
    {0, "Edit1", QT_TRANSLATE_NOOP("Menu", "编辑(&E)")},
    {1, "Undo1", QT_TRANSLATE_NOOP("Menu", "撤消"), "Ctrl+Z", 3},
    {1, "Redo1", QT_TRANSLATE_NOOP("Menu", "还原"), "Ctrl+Y", 4},
    {1, "N3", "-"},
    {1, "N6", QT_TRANSLATE_NOOP("Menu", "剪切"), "Ctrl+X", 0},
    {1, "Copy1", QT_TRANSLATE_NOOP("Menu", "拷贝"), "Ctrl+C", 1,
     &TFrmMain::Copy1Click},
    {1, "Paste1", QT_TRANSLATE_NOOP("Menu", "粘贴"), "Ctrl+V", 2},
    {1, "N27", "-"},
    {1, "N28", QT_TRANSLATE_NOOP("Menu", "新建网络"), "F9"},
    {1, "N70", QT_TRANSLATE_NOOP("Menu", "增加分支"), "F3"},
    {1, "N65", QT_TRANSLATE_NOOP("Menu", "增加常开触点"), "F4"},
    {1, "N66", QT_TRANSLATE_NOOP("Menu", "增加常闭触点"), "F5"},
    {1, "N67", QT_TRANSLATE_NOOP("Menu", "增加线圈"), "F6"},
    {1, "f1", QT_TRANSLATE_NOOP("Menu", "增加高级指令"), "F7"},
    {1, "N4", "-"},
    {1, "N64", QT_TRANSLATE_NOOP("Menu", "删除")},
    {1, "SelectAll1", QT_TRANSLATE_NOOP("Menu", "全选"), "Ctrl+A"},
    {1, "N5", "-"},
    {1, "Find1", QT_TRANSLATE_NOOP("Menu", "查找..."), "Ctrl+F", 10,
     &TFrmMain::Find1Click},
    {1, "FindNext1", QT_TRANSLATE_NOOP("Menu", "查找下一个"), "F3", 11,
     &TFrmMain::FindNext1Click},
    {1, "FindPrevious1", QT_TRANSLATE_NOOP("Menu", "Find previous"), "Shift+F3",
     -1, &TFrmMain::FindPrevious1Click, kNone, nullptr, true},
    {1, "Replace1", QT_TRANSLATE_NOOP("Menu", "替换..."), "Ctrl+H", 18},
    {1, "N8", "-"},
    {1, "Convert1", QT_TRANSLATE_NOOP("Menu", "转换...")},
    {1, "N14", "-"},
    {1, "Goto1", QT_TRANSLATE_NOOP("Menu", "转到..."), "Ctrl+G", 15,
     &TFrmMain::Goto1Click},
    {0, "View1", QT_TRANSLATE_NOOP("Menu", "视图(&C)")},
    {1, "N35", QT_TRANSLATE_NOOP("Menu", "变量监控")},
    {1, "N57", QT_TRANSLATE_NOOP("Menu", "指令列表"), "Ctrl+I"},
    {1, "N15", "-"},
    {1, "BPR1", QT_TRANSLATE_NOOP("Menu", "梯形图")},
    {1, "BPC1", QT_TRANSLATE_NOOP("Menu", "功能块")},
    {1, "BPU1", QT_TRANSLATE_NOOP("Menu", "IL指令")},
    {1, "N17", "-"},
    {1, "NoEditing2", QT_TRANSLATE_NOOP("Menu", "只读选项")},
    {1, "N18", "-"},
    {1, "N9", QT_TRANSLATE_NOOP("Menu", "通迅参数设置"), "Ctrl+Alt+C"},
    {1, "N11", "-"},
    {1, "Options1", QT_TRANSLATE_NOOP("Menu", "PLC选项...")},
    {1, "N71", "-", nullptr, -1, nullptr, kNone, nullptr, true},
    {1, "Back1", QT_TRANSLATE_NOOP("Menu", "Back"), "Alt+Left", -1,
     &TFrmMain::Back1Click, kNone, nullptr, true},
    {1, "Forward1", QT_TRANSLATE_NOOP("Menu", "Forward"), "Alt+Right", -1,
     &TFrmMain::Forward1Click, kNone, nullptr, true},
    {1, "N74", "-", nullptr, -1, nullptr, kNone, nullptr, true},
    {1, "ZoomIn1", QT_TRANSLATE_NOOP("Menu", "Zoom in"), "Ctrl+=", -1,
     &TFrmMain::ZoomIn1Click, kNone, nullptr, true},
    {1, "ZoomOut1", QT_TRANSLATE_NOOP("Menu", "Zoom out"), "Ctrl+-", -1,
     &TFrmMain::ZoomOut1Click, kNone, nullptr, true},
    {1, "ZoomReset1", QT_TRANSLATE_NOOP("Menu", "Actual size"), "Ctrl+0", -1,
     &TFrmMain::ZoomReset1Click, kNone, nullptr, true},
    {1, "FitWidth1", QT_TRANSLATE_NOOP("Menu", "Fit width"), nullptr, -1,
     &TFrmMain::FitWidth1Click, kNone, nullptr, true},
    {1, "N72", "-", nullptr, -1, nullptr, kNone, nullptr, true},
    {1, "ProjectTree1", QT_TRANSLATE_NOOP("Menu", "Project tree"), nullptr, -1,
     &TFrmMain::ProjectTree1Show, kNone, nullptr, true},
    {1, "CrossReference1", QT_TRANSLATE_NOOP("Menu", "Cross reference"),
     nullptr, -1, &TFrmMain::CrossReference1Show, kNone, nullptr, true},
    {1, "N73", "-", nullptr, -1, nullptr, kNone, nullptr, true},
    {1, "WrapAtWindow1",
     QT_TRANSLATE_NOOP("Menu", "Wrap rungs at the window's width"), nullptr, -1,
     &TFrmMain::WrapAtWindow1Click, kNone, nullptr, true},
    {1, "WrapAt12001", QT_TRANSLATE_NOOP("Menu", "Wrap rungs at 1200 pixels"),
     nullptr, -1, &TFrmMain::WrapAt12001Click, kNone, nullptr, true},
    {1, "WrapNone1", QT_TRANSLATE_NOOP("Menu", "Do not wrap rungs"), nullptr,
     -1, &TFrmMain::WrapNone1Click, kNone, nullptr, true},
    // An export's tag descriptions, drawn above the tags, on or off.
    {1, "Descriptions1", QT_TRANSLATE_NOOP("Menu", "Tag descriptions"), nullptr,
     -1, &TFrmMain::Descriptions1Click, kNone, nullptr, true},
    {0, "N20", QT_TRANSLATE_NOOP("Menu", "控制(&C)")},
    {1, "N23", QT_TRANSLATE_NOOP("Menu", "通迅协议")},
    {2, "M1", QT_TRANSLATE_NOOP("Menu", "MODBUS RTU"), nullptr, -1, nullptr,
     kMarked},
    {2, "M2", QT_TRANSLATE_NOOP("Menu", "MODBUS ASC"), nullptr, -1, nullptr,
     kUnmarked},
    {1, "P1", QT_TRANSLATE_NOOP("Menu", "PLC状态")},
    {2, "N30", QT_TRANSLATE_NOOP("Menu", "运行")},
    {2, "N31", QT_TRANSLATE_NOOP("Menu", "停止")},
    {2, "N32", QT_TRANSLATE_NOOP("Menu", "复位")},
    {2, "N33", QT_TRANSLATE_NOOP("Menu", "清空")},
    {1, "N34", "-"},
    {1, "N59", QT_TRANSLATE_NOOP("Menu", "在线控制")},
    {1, "N22", "-"},
    {1, "N21", QT_TRANSLATE_NOOP("Menu", "PLC硬件组态"), "Ctrl+Alt+P", 22},
    {1, "N61", "-"},
    {1, "N60", QT_TRANSLATE_NOOP("Menu", "下载硬件配置")},
    {1, "N62", QT_TRANSLATE_NOOP("Menu", "下载内存数据")},
    {1, "N63", QT_TRANSLATE_NOOP("Menu", "网络通迅配置")},
    {0, "N36", QT_TRANSLATE_NOOP("Menu", "工具(&T)")},
    {1, "N37", QT_TRANSLATE_NOOP("Menu", "梯形图在线仿真"), "Ctrl+L"},
    {1, "N58", QT_TRANSLATE_NOOP("Menu", "软元件测试")},
    {1, "N68", "-"},
    {1, "N69", QT_TRANSLATE_NOOP("Menu", "选项"), "Shift+Ctrl+F12"},
    {0, "N24", QT_TRANSLATE_NOOP("Menu", "窗口(&W)")},
    {1, "N25", QT_TRANSLATE_NOOP("Menu", "指令窗口"), "Ctrl+Alt+I"},
    {1, "N26", "-"},
    {1, "N29", QT_TRANSLATE_NOOP("Menu", "下一窗口")},
    {0, "About1", QT_TRANSLATE_NOOP("Menu", "关于(&A)")},
    {1, "N19", QT_TRANSLATE_NOOP("Menu", "帮助(&H)"), nullptr, 21},
};

// Escape in a menu of the bar closes it and, by Qt's default, leaves the
// bar holding the keyboard with its title highlighted, so that plain letters
// open menus; so does Escape after Alt alone, which hands the bar the
// keyboard with no menu open. Here the bar lets go, and the focus goes back
// to where it was.
class EscapeLeavesBar : public QObject {
 public:
  explicit EscapeLeavesBar(QMenuBar* bar) : QObject(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // Once the menu has closed and handed the bar the keyboard, an Escape
      // to the bar ends its keyboard mode.
      QTimer::singleShot(0, bar_, [bar = bar_] {
        if (bar->activeAction() != nullptr) {
          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
          QCoreApplication::sendEvent(bar, &escape);
        }
        // The bar gives the focus back only to a control that had it; a
        // window without one gets its own keys again.
        if (bar->window()->focusWidget() == bar) bar->clearFocus();
      });
    }
    return false;
  }

 private:
  QMenuBar* bar_;
};

bool IsSeparator(const MenuEntry& entry) {
  return entry.caption[0] == '-' && entry.caption[1] == '\0';
}

}  // namespace

std::span<const MenuEntry> MainMenuEntries() { return kEntries; }

bool IsViewerOnlyItem(std::string_view name) {
  return std::any_of(std::begin(kEntries), std::end(kEntries),
                     [name](const MenuEntry& entry) {
                       return entry.viewer_only && name == entry.name;
                     });
}

void BuildMainMenu(QMenuBar* bar, TFrmMain* window) {
  // menus[d] receives the entries of depth d + 1.
  std::vector<QMenu*> menus;
  QList<QKeySequence> owned_keys;
  auto* radio_group = new QActionGroup(bar);
  radio_group->setExclusive(true);
  QAction* marked = nullptr;
  auto* escape = new EscapeLeavesBar(bar);
  bar->installEventFilter(escape);

  const std::span<const MenuEntry> entries = MainMenuEntries();
  const bool viewer = window->edition() == Edition::kFull;
  const auto shortcut_of = [viewer](const MenuEntry& entry) {
    return viewer && entry.viewer_shortcut != nullptr ? entry.viewer_shortcut
                                                      : entry.shortcut;
  };
  if (viewer) {
    for (const MenuEntry& entry : entries) {
      if (entry.handler != nullptr && shortcut_of(entry) != nullptr) {
        owned_keys.append(QKeySequence(QString::fromLatin1(shortcut_of(entry)),
                                       QKeySequence::PortableText));
      }
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& entry = entries[i];
    if (entry.viewer_only && !viewer) continue;
    const QString name = QString::fromLatin1(entry.name);
    const QString caption = QCoreApplication::translate("Menu", entry.caption);
    const bool opens_menu =
        i + 1 < entries.size() && entries[i + 1].depth > entry.depth;
    menus.resize(entry.depth);

    QAction* action = nullptr;
    if (opens_menu) {
      QMenu* menu = entry.depth == 0 ? bar->addMenu(caption)
                                     : menus.back()->addMenu(caption);
      menu->setObjectName(name);
      if (entry.depth == 0) menu->installEventFilter(escape);
      menus.push_back(menu);
      action = menu->menuAction();
    } else if (IsSeparator(entry)) {
      action = menus.back()->addSeparator();
    } else {
      QString text = caption;
      const char* shortcut = shortcut_of(entry);
      if (shortcut != nullptr) {
        // Shown as written; Qt's own text would put Ctrl before Shift.
        text += u'\t' + QString::fromLatin1(shortcut);
      }
      action = menus.back()->addAction(text);
      if (shortcut != nullptr) {
        const QKeySequence key(QString::fromLatin1(shortcut),
                               QKeySequence::PortableText);
        const bool preferred = viewer && entry.handler != nullptr;
        if (preferred || !owned_keys.contains(key)) {
          if (!preferred) owned_keys.append(key);
          action->setShortcut(key);
        }
      }
      if (entry.icon >= 0) action->setIcon(ImageList1.Icon(entry.icon));
      if (entry.handler != nullptr) {
        QObject::connect(
            action, &QAction::triggered, window,
            [window, handler = entry.handler] { (window->*handler)(); });
      } else if (viewer) {
        // Still nothing, but ladderview says so.
        QObject::connect(action, &QAction::triggered, window,
                         [window] { window->NotAvailable(); });
      }
      if (entry.radio != Radio::kNone) {
        action->setCheckable(true);
        action->setChecked(entry.radio == Radio::kMarked);
        action->setActionGroup(radio_group);
        if (entry.radio == Radio::kMarked) marked = action;
      }
    }
    action->setObjectName(name);
  }
  // The descriptions' item is marked while they are drawn, as they are at
  // first.
  if (auto* descriptions =
          bar->findChild<QAction*>(QStringLiteral("Descriptions1"))) {
    descriptions->setCheckable(true);
    descriptions->setChecked(true);
  }
  // The radio items keep the marks they start with: choosing one puts the
  // group's mark back where it was.
  QObject::connect(radio_group, &QActionGroup::triggered, bar, [marked] {
    if (marked != nullptr) marked->setChecked(true);
  });
}

}  // namespace rungwise
