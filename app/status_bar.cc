#include "app/status_bar.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSizeGrip>

namespace rungwise {

PanelStatusBar::PanelStatusBar(std::initializer_list<int> widths,
                               QWidget* parent)
    : QStatusBar(parent), widths_(widths) {
  // The panels are laid out here rather than by QStatusBar, whose layout
  // would put margins and gaps between them.
  for (size_t i = 0; i <= widths_.size(); ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Panel%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(2, 0, 2, 0);
    label->setTextFormat(Qt::PlainText);
    panels_.push_back(label);
  }
  setSizeGripEnabled(true);
  LayOutPanels();
}

void PanelStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= panel_count()) return;
  panels_[index]->setText(text);
  FitToolTip(*panels_[index]);
}

void PanelStatusBar::FitToolTip(QLabel& panel) {
  // A text cut off at the panel's edge, a long file name in it, is read
  // whole in the panel's tool tip.
  const bool cut = panel.fontMetrics().horizontalAdvance(panel.text()) >
                   panel.contentsRect().width();
  panel.setToolTip(cut ? panel.text() : QString());
}

QString PanelStatusBar::PanelText(int index) const {
  return index >= 0 && index < panel_count() ? panels_[index]->text()
                                             : QString();
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
  QStatusBar::resizeEvent(event);
  LayOutPanels();
}

void PanelStatusBar::LayOutPanels() {
  int x = 0;
  for (size_t i = 0; i < widths_.size(); ++i) {
    panels_[i]->setGeometry(x, 0, widths_[i], height());
    x += widths_[i];
  }
  // The last panel runs under the size grip to the right edge.
  panels_.back()->setGeometry(x, 0, qMax(0, width() - x), height());
  for (QLabel* panel : panels_) FitToolTip(*panel);
  if (auto* grip = findChild<QSizeGrip*>()) grip->raise();
}

}  // namespace rungwise
