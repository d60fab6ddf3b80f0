// The cross-reference panel: a dock listing the uses of one tag (the
// selected element's, or one typed into its field), routine, rung, line,
// instruction and access; a click on a use goes there.
#ifndef APP_XREF_DOCK_H_
#define APP_XREF_DOCK_H_

#include <QDockWidget>
#include <QString>
#include <vector>

#include "exports/tag_uses.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace rungwise {

class XrefDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit XrefDock(QWidget* parent = nullptr);

  // Lists the uses of `tag`; `note` says instead why there are none.
  void ShowUses(const QString& tag, const std::vector<exports::UseRow>& rows);
  void ShowNote(const QString& note);
  QString tag() const { return tag_; }

  QLineEdit* field() const { return field_; }
  QTreeWidget* uses() const { return uses_; }
  QLabel* note() const { return note_; }

 signals:
  // A tag typed into the field, with Return.
  void TagTyped(const QString& tag);
  // A use was clicked: its listing line.
  void UseChosen(int line);

 private:
  QLineEdit* field_;
  QLabel* note_;
  QTreeWidget* uses_;
  QString tag_;
};

}  // namespace rungwise

#endif  // APP_XREF_DOCK_H_
