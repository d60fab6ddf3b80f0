#include "app/project_tree.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <utility>

namespace rungwise {
namespace {

// The outline index a routine's item holds.
constexpr int kIndexRole = Qt::UserRole;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString KindText(const exports::OutlineRoutine& routine) {
  if (routine.size.empty()) return FromUtf8(routine.language);
  return FromUtf8(routine.language + ", " + routine.size);
}

}  // namespace

ProjectTree::ProjectTree(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QStringLiteral("ProjectTree"));
  setWindowTitle(QCoreApplication::translate("ProjectTree", "Project"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  filter_ = new QLineEdit(content);
  filter_->setObjectName(QStringLiteral("TreeFilter"));
  filter_->setPlaceholderText(
      QCoreApplication::translate("ProjectTree", "Filter routines"));
  filter_->setClearButtonEnabled(true);
  tree_ = new QTreeWidget(content);
  tree_->setObjectName(QStringLiteral("TreeView"));
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QCoreApplication::translate("ProjectTree", "Name"),
                          QCoreApplication::translate("ProjectTree", "Kind")});
  tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  tree_->setUniformRowHeights(true);
  // Keys typed into the window scroll the picture until the tree is
  // clicked.
  filter_->setFocusPolicy(Qt::ClickFocus);
  tree_->setFocusPolicy(Qt::ClickFocus);
  column->addWidget(filter_);
  column->addWidget(tree_, 1);
  setWidget(content);
  connect(filter_, &QLineEdit::textChanged, this, &ProjectTree::Filter);
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) {
            const QVariant index = item->data(0, kIndexRole);
            if (index.isValid()) emit RoutineChosen(index.toInt());
          });
  // The keyboard chooses as a click does.
  connect(tree_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) {
            const QVariant index = item->data(0, kIndexRole);
            if (index.isValid()) emit RoutineChosen(index.toInt());
          });
}

void ProjectTree::Show(const QString& title,
                       std::vector<exports::OutlineRoutine> outline) {
  outline_ = std::move(outline);
  items_.clear();
  marked_ = -1;
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  auto* root = new QTreeWidgetItem(tree_, {title});
  QTreeWidgetItem* programs = nullptr;
  QTreeWidgetItem* instructions = nullptr;
  // Owners in the order they first come.
  std::map<std::pair<int, std::string>, QTreeWidgetItem*> owners;
  items_.reserve(outline_.size());
  for (size_t i = 0; i < outline_.size(); ++i) {
    const exports::OutlineRoutine& routine = outline_[i];
    QTreeWidgetItem* parent = root;
    if (routine.owner_kind != exports::OwnerKind::kListing) {
      const bool instruction =
          routine.owner_kind == exports::OwnerKind::kInstruction;
      QTreeWidgetItem*& group = instruction ? instructions : programs;
      if (group == nullptr) {
        group = new QTreeWidgetItem(
            root, {instruction ? QCoreApplication::translate(
                                     "ProjectTree", "Add-on instructions")
                               : QCoreApplication::translate("ProjectTree",
                                                             "Programs")});
      }
      QTreeWidgetItem*& owner = owners[{instruction ? 1 : 0, routine.owner}];
      if (owner == nullptr) {
        owner = new QTreeWidgetItem(group, {FromUtf8(routine.owner)});
      }
      parent = owner;
    }
    QString name = FromUtf8(routine.routine);
    if (name.isEmpty()) {
      name = routine.owner_kind == exports::OwnerKind::kListing
                 ? QCoreApplication::translate("ProjectTree",
                                               "(before the first remark)")
                 : FromUtf8(routine.owner);
    }
    auto* item = new QTreeWidgetItem(parent, {name, KindText(routine)});
    item->setData(0, kIndexRole, static_cast<int>(i));
    items_.push_back(item);
  }
  tree_->expandAll();
  tree_->setUpdatesEnabled(true);
  Filter(filter_->text());
}

void ProjectTree::MarkRoutine(int routine) {
  if (routine == marked_) return;
  marked_ = routine;
  // Marked, not chosen: no jump follows.
  const QSignalBlocker quiet(tree_);
  if (routine < 0 || static_cast<size_t>(routine) >= items_.size()) {
    tree_->setCurrentItem(nullptr);
    return;
  }
  QTreeWidgetItem* item = items_[static_cast<size_t>(routine)];
  tree_->setCurrentItem(item);
  if (!item->isHidden()) tree_->scrollToItem(item);
}

void ProjectTree::Filter(const QString& text) {
  const QString wanted = text.trimmed();
  // A routine shows when its name or its owner's holds the text; an owner
  // or group shows while any routine under it does.
  std::function<bool(QTreeWidgetItem*, bool)> show =
      [&](QTreeWidgetItem* item, bool owner_matches) -> bool {
    const bool matches =
        wanted.isEmpty() || item->text(0).contains(wanted, Qt::CaseInsensitive);
    if (item->childCount() == 0) {
      const bool shown = matches || owner_matches;
      item->setHidden(!shown);
      return shown;
    }
    bool any = false;
    for (int i = 0; i < item->childCount(); ++i) {
      // Groups and the root do not count as owners that match.
      const bool is_owner = item->parent() != nullptr &&
                            item->child(i)->childCount() == 0 &&
                            item->child(i)->data(0, kIndexRole).isValid();
      any |= show(item->child(i),
                  owner_matches || (is_owner && matches && !wanted.isEmpty()));
    }
    item->setHidden(!any && item->parent() != nullptr);
    return any;
  };
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    show(tree_->topLevelItem(i), false);
  }
}

}  // namespace rungwise
