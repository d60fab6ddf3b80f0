// The tool bar `tlb1`: one row of flat buttons and separators, each at a
// fixed x, built from one table.
#ifndef APP_TOOL_BAR_H_
#define APP_TOOL_BAR_H_

#include <QWidget>
#include <span>

#include "app/frm_main.h"

class QAction;
class QToolButton;

namespace rungwise {

struct ToolEntry {
  static constexpr int kSeparator = -1;

  const char* name;            // object name of the button or separator
  int icon;                    // index into il1, or kSeparator
  const char* hint = nullptr;  // tooltip; null for none
  Handler handler = nullptr;   // null: the button does nothing
};

std::span<const ToolEntry> ToolBarEntries();

// Lays its buttons out itself, edge to edge from the left: QToolBar would
// add margins and an overflow button.
class ToolBar : public QWidget {
 public:
  static constexpr int kHeight = 29;
  static constexpr int kButtonTop = 2;
  static constexpr int kButtonWidth = 25;
  static constexpr int kButtonHeight = 22;
  static constexpr int kSeparatorWidth = 8;

  explicit ToolBar(QWidget* parent = nullptr);

  QSize sizeHint() const override;

  // Both add at the right end of the row.
  QToolButton* AddButton(QAction* action);
  QWidget* AddSeparator();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int end_ = 0;  // x where the next item goes
};

// Fills `bar` from the table, wiring handlers to `window`.
void BuildToolBar(ToolBar* bar, TFrmMain* window);

}  // namespace rungwise

#endif  // APP_TOOL_BAR_H_
