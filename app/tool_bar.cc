#include "app/tool_bar.h"

#include <QAction>
#include <QCoreApplication>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include "app/image_lists.h"

namespace rungwise {
namespace {

constexpr int kSeparator = ToolEntry::kSeparator;

constexpr ToolEntry kEntries[] = {
    {"btn2", 0, QT_TRANSLATE_NOOP("ToolBar", "新建工程"), &TFrmMain::btn2Click},
    {"btn3", 1, QT_TRANSLATE_NOOP("ToolBar", "打开工程"),
     &TFrmMain::Open1Click},
    {"btn4", 2, QT_TRANSLATE_NOOP("ToolBar", "保存")},
    {"btn7", kSeparator},
    {"btn10", 6, QT_TRANSLATE_NOOP("ToolBar", "上载程序")},
    {"btn12", 7, QT_TRANSLATE_NOOP("ToolBar", "下载程序")},
    {"ToolButton12", kSeparator},
    {"ToolButton7", 15, QT_TRANSLATE_NOOP("ToolBar", "查找"),
     &TFrmMain::Find1Click},
    {"ToolButton8", 17, QT_TRANSLATE_NOOP("ToolBar", "查找下一个"),
     &TFrmMain::FindNext1Click},
    {"ToolButton9", 16, QT_TRANSLATE_NOOP("ToolBar", "替换")},
    {"ToolButton10", kSeparator},
    {"ToolButton11", 20, QT_TRANSLATE_NOOP("ToolBar", "剪切")},
    {"ToolButton13", 21, QT_TRANSLATE_NOOP("ToolBar", "复制"),
     &TFrmMain::Copy1Click},
    {"ToolButton14", 22, QT_TRANSLATE_NOOP("ToolBar", "粘贴")},
    {"ToolButton16", 18},
    {"btn11", kSeparator},
    {"ToolButton17", 23, QT_TRANSLATE_NOOP("ToolBar", "增加网络")},
    {"ToolButton18", 24, QT_TRANSLATE_NOOP("ToolBar", "增加分支")},
    {"btn13", 8, QT_TRANSLATE_NOOP("ToolBar", "增加常开触点")},
    {"btn14", 9, QT_TRANSLATE_NOOP("ToolBar", "增加常闭触点")},
    {"btn16", 10, QT_TRANSLATE_NOOP("ToolBar", "增加线圈")},
    {"ToolButton19", 25},
    {"ToolButton20", 26},
    {"ToolButton21", 19, QT_TRANSLATE_NOOP("ToolBar", "增加功能块")},
    {"ToolButton22", kSeparator},
    {"btn21", 14, QT_TRANSLATE_NOOP("ToolBar", "帮助")},
};

// The etched line between two groups of buttons.
class Separator : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option,
                           &painter, this);
  }
};

}  // namespace

std::span<const ToolEntry> ToolBarEntries() { return kEntries; }

ToolBar::ToolBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  // The window may be narrower than the row; the row is then cut off.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ToolBar::sizeHint() const { return QSize(end_, kHeight); }

QToolButton* ToolBar::AddButton(QAction* action) {
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  button->setIconSize(QSize(16, 16));
  button->setDefaultAction(action);
  button->setGeometry(end_, kButtonTop, kButtonWidth, kButtonHeight);
  end_ += kButtonWidth;
  updateGeometry();
  return button;
}

QWidget* ToolBar::AddSeparator() {
  auto* separator = new Separator(this);
  separator->setGeometry(end_, kButtonTop, kSeparatorWidth, kButtonHeight);
  end_ += kSeparatorWidth;
  updateGeometry();
  return separator;
}

void ToolBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QStyleOptionToolBar option;
  option.initFrom(this);
  option.state |= QStyle::State_Horizontal;
  style()->drawControl(QStyle::CE_ToolBar, &option, &painter, this);
}

void BuildToolBar(ToolBar* bar, TFrmMain* window) {
  for (const ToolEntry& entry : kEntries) {
    const QString name = QString::fromLatin1(entry.name);
    if (entry.icon == kSeparator) {
      bar->AddSeparator()->setObjectName(name);
      continue;
    }
    // No text: a button without a hint shows no tooltip either.
    auto* action = new QAction(il1.Icon(entry.icon), QString(), bar);
    action->setObjectName(name);
    if (entry.hint != nullptr)
      action->setToolTip(QCoreApplication::translate("ToolBar", entry.hint));
    if (entry.handler != nullptr) {
      QObject::connect(
          action, &QAction::triggered, window,
          [window, handler = entry.handler] { (window->*handler)(); });
    } else if (window->edition() == Edition::kFull) {
      QObject::connect(action, &QAction::triggered, window,
                       [window] { window->NotAvailable(); });
    }
    bar->AddButton(action)->setObjectName(name);
  }
}

}  // namespace rungwise
