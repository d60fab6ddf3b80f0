#include "app/flat_style.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace rungwise {
namespace {

constexpr int kIconSize = 16;
constexpr int kTextGap = 6;       // icon column to caption
constexpr int kShortcutGap = 24;  // caption to shortcut text
constexpr int kArrowColumn = 16;  // right of the shortcut: submenu arrow
constexpr int kItemHeight = 22;
constexpr int kSeparatorHeight = 5;

// The item under the pointer: a frame and a fill, both the highlight colour.
void DrawSelection(QPainter* painter, const QRect& rect,
                   const QPalette& palette) {
  painter->setPen(palette.color(QPalette::Highlight));
  painter->setBrush(palette.brush(QPalette::Highlight));
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
}

int TextFlags(const QStyle& style, const QStyleOption* option,
              const QWidget* widget) {
  const bool underline =
      style.styleHint(QStyle::SH_UnderlineShortcut, option, widget);
  return Qt::TextSingleLine | Qt::AlignVCenter |
         (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic);
}

}  // namespace

FlatStyle::FlatStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

void FlatStyle::drawControl(ControlElement element, const QStyleOption* option,
                            QPainter* painter, const QWidget* widget) const {
  switch (element) {
    case CE_MenuItem:
      DrawMenuItem(option, painter, widget);
      return;
    case CE_MenuBarItem:
      DrawMenuBarItem(option, painter);
      return;
    case CE_MenuBarEmptyArea:
    case CE_MenuEmptyArea:
    case CE_ToolBar:
      painter->fillRect(option->rect, option->palette.window());
      return;
    default:
      QProxyStyle::drawControl(element, option, painter, widget);
  }
}

void FlatStyle::DrawMenuItem(const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item == nullptr) return;
  const QPalette& palette = item->palette;
  const QRect rect = item->rect;
  painter->save();
  painter->fillRect(rect, palette.window());

  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    const int y = rect.center().y();
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(rect.left() + kIconColumn + kTextGap, y, rect.right(), y);
    painter->restore();
    return;
  }

  const bool enabled = item->state & State_Enabled;
  if (item->state & State_Selected) DrawSelection(painter, rect, palette);

  const QRect icon_column(rect.left(), rect.top(), kIconColumn, rect.height());
  if (!item->icon.isNull()) {
    const QPixmap pixmap = item->icon.pixmap(
        QSize(kIconSize, kIconSize), painter->device()->devicePixelRatio(),
        enabled ? QIcon::Normal : QIcon::Disabled);
    QRect target(0, 0, kIconSize, kIconSize);
    target.moveCenter(icon_column.center());
    painter->drawPixmap(target, pixmap);
  } else if (item->checkType != QStyleOptionMenuItem::NotCheckable &&
             item->checked) {
    // The mark of a chosen radio or check item, in the highlight colour.
    QRect dot(0, 0, 6, 6);
    dot.moveCenter(icon_column.center());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette.color(QPalette::Highlight));
    painter->drawEllipse(dot);
  }

  // The caption keeps the menu text colour when selected.
  painter->setPen(palette.color(enabled ? QPalette::Active : QPalette::Disabled,
                                QPalette::WindowText));
  painter->setFont(item->font);
  const int flags = TextFlags(*this, option, widget);
  const QString& text = item->text;
  const qsizetype tab = text.indexOf(u'\t');
  const QRect text_rect =
      rect.adjusted(kIconColumn + kTextGap, 0, -kArrowColumn, 0);
  painter->drawText(text_rect, flags | Qt::AlignLeft, text.left(tab));
  if (tab >= 0) {
    painter->drawText(text_rect, flags | Qt::AlignRight, text.mid(tab + 1));
  }

  if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
    QStyleOption arrow = *option;
    arrow.rect = QRect(rect.right() - kArrowColumn + 1, rect.top(),
                       kArrowColumn, rect.height());
    arrow.palette.setColor(QPalette::ButtonText,
                           palette.color(QPalette::WindowText));
    proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
  }
  painter->restore();
}

void FlatStyle::DrawMenuBarItem(const QStyleOption* option,
                                QPainter* painter) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (item == nullptr) return;
  painter->save();
  painter->fillRect(item->rect, item->palette.window());
  if (item->state & (State_Selected | State_Sunken)) {
    DrawSelection(painter, item->rect, item->palette);
  }
  painter->setPen(item->palette.color(QPalette::WindowText));
  painter->setFont(item->font);
  painter->drawText(item->rect,
                    TextFlags(*this, option, nullptr) | Qt::AlignHCenter,
                    item->text);
  painter->restore();
}

void FlatStyle::drawPrimitive(PrimitiveElement element,
                              const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
  const QPalette& palette = option->palette;
  switch (element) {
    case PE_PanelMenuBar:
    case PE_PanelToolBar:
      painter->fillRect(option->rect, palette.window());
      return;
    case PE_FrameMenu:
    case PE_PanelMenu:
      // A one-pixel line, no bevel.
      painter->save();
      if (element == PE_PanelMenu) {
        painter->fillRect(option->rect, palette.window());
      }
      painter->setPen(palette.color(QPalette::Dark));
      painter->setBrush(Qt::NoBrush);
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      painter->restore();
      return;
    case PE_IndicatorToolBarSeparator: {
      painter->save();
      const int x = option->rect.center().x();
      painter->setPen(palette.color(QPalette::Mid));
      painter->drawLine(x, option->rect.top() + 2, x,
                        option->rect.bottom() - 2);
      painter->setPen(palette.color(QPalette::Light));
      painter->drawLine(x + 1, option->rect.top() + 2, x + 1,
                        option->rect.bottom() - 2);
      painter->restore();
      return;
    }
    case PE_PanelButtonTool: {
      const bool enabled = option->state & State_Enabled;
      const bool down = option->state & (State_Sunken | State_On);
      const bool hot = option->state & State_MouseOver;
      if (!enabled || !(down || hot)) return;
      painter->save();
      DrawSelection(painter, option->rect, palette);
      painter->restore();
      return;
    }
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

int FlatStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      return 1;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
      return 1;
    case PM_MenuBarPanelWidth:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    // Tool buttons stand edge to edge from the bar's left end.
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemMargin:
    case PM_ToolBarItemSpacing:
    case PM_ToolBarHandleExtent:
      return 0;
    case PM_ToolBarSeparatorExtent:
      return 8;
    case PM_SmallIconSize:
    case PM_ToolBarIconSize:
      return kIconSize;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QSize FlatStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                  const QSize& size,
                                  const QWidget* widget) const {
  switch (type) {
    case CT_MenuItem: {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (item != nullptr &&
          item->menuItemType == QStyleOptionMenuItem::Separator) {
        return QSize(kIconColumn, kSeparatorHeight);
      }
      // The menu adds the widest shortcut text itself.
      const bool has_shortcut = item != nullptr && item->text.contains(u'\t');
      return QSize(kIconColumn + kTextGap + size.width() +
                       (has_shortcut ? kShortcutGap : 0) + kArrowColumn,
                   qMax(size.height() + 6, kItemHeight));
    }
    case CT_MenuBarItem:
      return QSize(size.width() + 12, size.height() + 6);
    default:
      return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
}

void InstallFlatLook() {
  QApplication::setStyle(new FlatStyle);
  QFont menu_font(QStringLiteral("Tahoma"));
  menu_font.setPixelSize(11);
  QApplication::setFont(menu_font, "QMenu");
  QApplication::setFont(menu_font, "QMenuBar");
}

}  // namespace rungwise
