// The project tree: a dock listing the routines of the program shown, under
// their programs and add-on instructions, each with its language and size;
// a filter field narrows it as one types, and a click goes to the routine.
#ifndef APP_PROJECT_TREE_H_
#define APP_PROJECT_TREE_H_

#include <QDockWidget>
#include <QString>
#include <vector>

#include "exports/outline.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace rungwise {

class ProjectTree : public QDockWidget {
  Q_OBJECT

 public:
  explicit ProjectTree(QWidget* parent = nullptr);

  // Lists `outline` under the root `title` (the file's name).
  void Show(const QString& title, std::vector<exports::OutlineRoutine> outline);
  const std::vector<exports::OutlineRoutine>& outline() const {
    return outline_;
  }
  // Highlights the routine at index `routine` of the outline (-1: none),
  // without going there.
  void MarkRoutine(int routine);
  int marked() const { return marked_; }

  QTreeWidget* tree() const { return tree_; }
  QLineEdit* filter() const { return filter_; }

 signals:
  // A routine was clicked: its index in the outline.
  void RoutineChosen(int routine);

 private:
  void Filter(const QString& text);

  QLineEdit* filter_;
  QTreeWidget* tree_;
  std::vector<exports::OutlineRoutine> outline_;
  std::vector<QTreeWidgetItem*> items_;  // of each routine of the outline
  int marked_ = -1;
};

}  // namespace rungwise

#endif  // APP_PROJECT_TREE_H_
