// The cross-reference panel of ladderview: the uses of the selected tag, or
// of one typed, as `rungwise xref` lists them; a use clicked is gone to.
#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "app/project_tree.h"
#include "app/xref_dock.h"
#include "exports/tag_uses.h"
#include "ladder/find.h"

namespace rungwise {
namespace {

// Past this many lines the panel does not follow every press: the
// cross-reference of the whole listing would hold the first one up. A tag
// typed into its field is listed still.
constexpr size_t kMostLinesFollowed = 1'000'000;

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TFrmMain::CrossReference1Show() {
  if (XrefDock1_ == nullptr) return;
  XrefDock1_->show();
  XrefDock1_->raise();
  ShowSelectedUses();
}

void TFrmMain::ShowSelectedUses() {
  if (XrefDock1_ == nullptr || XrefDock1_->isHidden() || !listing_) return;
  if (listing_->size() > kMostLinesFollowed) return;
  const std::vector<std::string> tags =
      exports::TagsOfLine(Xref(), *listing_, ladder().selection().first);
  // An element without a tag, or one that names the tag shown (a use clicked
  // in the panel), leaves the uses shown.
  if (tags.empty()) return;
  for (const std::string& tag : tags) {
    if (FromUtf8(tag) == XrefDock1_->tag()) return;
  }
  ShowTagUses(FromUtf8(tags.front()));
}

void TFrmMain::ShowTagUses(const QString& tag) {
  ShowOutline();
  const ladder::TagUses* uses =
      exports::FindTypedTag(Xref(), tag.toStdString());
  if (uses == nullptr) {
    XrefDock1_->ShowNote(
        QCoreApplication::translate("TFrmMain", "no tag \"%1\" is used")
            .arg(tag));
    return;
  }
  XrefDock1_->ShowUses(
      FromUtf8(uses->tag),
      exports::UseRows(*uses, program_, ProjectTree1_->outline()));
}

void TFrmMain::XrefTagTyped(const QString& tag) {
  if (XrefDock1_ == nullptr || tag.isEmpty()) return;
  ReportingErrors([&] { ShowTagUses(tag); });
}

void TFrmMain::Xref1Choose(int line) {
  ReportingErrors([&] {
    if (line >= ladder().count() && !LayOutTheRest()) return;
    if (line < 0 || line >= ladder().count()) {
      Tell(QCoreApplication::translate(
          "TFrmMain", "the use is past where the drawing stops"));
      return;
    }
    JumpTo(line, ladder::ScrollToShow(ladder().table()[line], model_.position(),
                                      PictureRows()));
  });
}

}  // namespace rungwise
