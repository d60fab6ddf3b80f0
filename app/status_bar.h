// A status bar of fixed panels: each but the last as wide as given, the last
// reaching to the right edge, and a size grip in the corner.
#ifndef APP_STATUS_BAR_H_
#define APP_STATUS_BAR_H_

#include <QStatusBar>
#include <QString>
#include <initializer_list>
#include <vector>

class QLabel;

namespace rungwise {

class PanelStatusBar : public QStatusBar {
 public:
  // `widths`: every panel's width but the last one's.
  PanelStatusBar(std::initializer_list<int> widths, QWidget* parent = nullptr);

  int panel_count() const { return static_cast<int>(panels_.size()); }
  // Indices outside the panels are ignored.
  void SetPanelText(int index, const QString& text);
  QString PanelText(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutPanels();
  static void FitToolTip(QLabel& panel);

  std::vector<int> widths_;
  std::vector<QLabel*> panels_;
};

}  // namespace rungwise

#endif  // APP_STATUS_BAR_H_
