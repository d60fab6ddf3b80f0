// The flat look of menus, menu bar and tool bar: plain fills in the system
// colours, a 24-pixel icon column left of the menu captions, and the item
// under the pointer framed and filled in the highlight colour.
#ifndef APP_FLAT_STYLE_H_
#define APP_FLAT_STYLE_H_

#include <QProxyStyle>

namespace rungwise {

class FlatStyle : public QProxyStyle {
 public:
  // Width of the column the menu icons stand in.
  static constexpr int kIconColumn = 24;

  FlatStyle();

  void drawControl(ControlElement element, const QStyleOption* option,
                   QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option,
                         const QSize& size,
                         const QWidget* widget = nullptr) const override;

 private:
  void DrawMenuItem(const QStyleOption* option, QPainter* painter,
                    const QWidget* widget) const;
  void DrawMenuBarItem(const QStyleOption* option, QPainter* painter) const;
};

// Makes the flat style the application's and gives menus and menu bar their
// font, "Tahoma" 11 pixels high. Needs the font substitutions installed.
void InstallFlatLook();

}  // namespace rungwise

#endif  // APP_FLAT_STYLE_H_
