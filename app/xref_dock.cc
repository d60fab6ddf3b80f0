#include "app/xref_dock.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rungwise {
namespace {

constexpr int kLineRole = Qt::UserRole;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

XrefDock::XrefDock(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("CrossReference"));
  setWindowTitle(QCoreApplication::translate("XrefDock", "Cross reference"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  field_ = new QLineEdit(content);
  field_->setObjectName(QStringLiteral("XrefTag"));
  field_->setPlaceholderText(
      QCoreApplication::translate("XrefDock", "Tag (Return lists its uses)"));
  note_ = new QLabel(content);
  note_->setObjectName(QStringLiteral("XrefNote"));
  note_->setWordWrap(true);
  // A long tag does not widen the panel, and so narrow the picture.
  note_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  uses_ = new QTreeWidget(content);
  uses_->setObjectName(QStringLiteral("XrefUses"));
  uses_->setRootIsDecorated(false);
  uses_->setUniformRowHeights(true);
  uses_->setColumnCount(5);
  uses_->setHeaderLabels(
      {QCoreApplication::translate("XrefDock", "Routine"),
       QCoreApplication::translate("XrefDock", "Rung"),
       QCoreApplication::translate("XrefDock", "Line"),
       QCoreApplication::translate("XrefDock", "Instruction"),
       QCoreApplication::translate("XrefDock", "Access")});
  uses_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Keys typed into the window scroll the picture until the panel is
  // clicked.
  field_->setFocusPolicy(Qt::ClickFocus);
  uses_->setFocusPolicy(Qt::ClickFocus);
  column->addWidget(field_);
  column->addWidget(note_);
  column->addWidget(uses_, 1);
  setWidget(content);
  connect(field_, &QLineEdit::returnPressed, this,
          [this] { emit TagTyped(field_->text().trimmed()); });
  const auto chosen = [this](QTreeWidgetItem* item) {
    if (item != nullptr) emit UseChosen(item->data(0, kLineRole).toInt());
  };
  connect(uses_, &QTreeWidget::itemClicked, this, chosen);
  connect(uses_, &QTreeWidget::itemActivated, this, chosen);
}

void XrefDock::ShowUses(const QString& tag,
                        const std::vector<exports::UseRow>& rows) {
  tag_ = tag;
  if (!field_->hasFocus()) field_->setText(tag);
  note_->setText((rows.size() == 1
                      ? QCoreApplication::translate("XrefDock", "%1: %2 use")
                      : QCoreApplication::translate("XrefDock", "%1: %2 uses"))
                     .arg(tag)
                     .arg(rows.size()));
  uses_->setUpdatesEnabled(false);
  uses_->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(static_cast<qsizetype>(rows.size()));
  for (const exports::UseRow& row : rows) {
    auto* item =
        new QTreeWidgetItem({FromUtf8(row.routine), FromUtf8(row.rung),
                             QString::number(row.line + 1),
                             FromUtf8(row.instruction), FromUtf8(row.access)});
    item->setData(0, kLineRole, row.line);
    items.append(item);
  }
  uses_->addTopLevelItems(items);
  uses_->setUpdatesEnabled(true);
}

void XrefDock::ShowNote(const QString& note) {
  tag_.clear();
  note_->setText(note);
  uses_->clear();
}

}  // namespace rungwise
