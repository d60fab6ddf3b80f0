// Moving about a project in ladderview: the project tree, a call followed to
// the routine it names, and back and forward through the places jumps left.
// Which routine a line lies in or calls is decided below the window.
#include <QCoreApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <string>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "app/project_tree.h"
#include "exports/outline.h"
#include "ladder/find.h"

namespace rungwise {
namespace {

// The tree highlights the routine whose remark lies at most this far below
// the top of the picture, where a jump puts it.
constexpr int kRoutineTopRoom = 40;

}  // namespace

ladder::Place TFrmMain::Here() const {
  return {ladder().selection().first, model_.position(), model_.across()};
}

void TFrmMain::JumpTo(int line, int scroll, int shown) {
  const ladder::Place here = Here();
  SelectLineAt(line, scroll, shown);
  if (Here() != here) history_.Left(here);
}

bool TFrmMain::JumpToTopOf(int line) {
  // Cancelled, the layout says so itself.
  if (line >= ladder().count() && !LayOutTheRest()) return true;
  if (line < 0 || line >= ladder().count()) return false;
  // The rung's comment and the remarks above it show first.
  JumpTo(line, ladder::ScrollToTop(
                   ladder().table()[ladder::RungTopLine(*listing_, line)]));
  return true;
}

void TFrmMain::GoBackTo(const ladder::Place& place) {
  if (place.line >= 0 && place.line < ladder().count()) {
    model_.SelectLine(place.line, place.position, place.across);
    ScrollBar1_->setValue(model_.position());
    ScrollBar2_->setValue(model_.across());
    ShowPlace();
    return;
  }
  ScrollBar1_->setValue(place.position);
  ScrollBar2_->setValue(place.across);
}

void TFrmMain::Back1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    if (const std::optional<ladder::Place> there = history_.Back(Here())) {
      GoBackTo(*there);
    } else {
      Tell(QCoreApplication::translate("TFrmMain", "no place to go back to"));
    }
  });
}

void TFrmMain::Forward1Click() {
  if (!Viewer()) return;
  ReportingErrors([this] {
    if (const std::optional<ladder::Place> there = history_.Forward(Here())) {
      GoBackTo(*there);
    } else {
      Tell(
          QCoreApplication::translate("TFrmMain", "no place to go forward to"));
    }
  });
}

void TFrmMain::Image1DblClick(QPoint /*at*/) {
  // The press before has selected what lies under the pointer.
  FollowCall();
}

void TFrmMain::FollowCall() {
  if (!Viewer() || ProjectTree1_ == nullptr) return;
  ReportingErrors([this] {
    const int line = ladder().selection().first;
    if (line < 0) return;
    ShowOutline();
    std::string called;
    const int routine = exports::CalledRoutine(ProjectTree1_->outline(),
                                               *listing_, line, &called);
    if (called.empty()) return;  // the line calls nothing
    if (routine < 0) {
      Tell(QCoreApplication::translate("TFrmMain",
                                       "routine \"%1\" is not in this file")
               .arg(QString::fromStdString(called)));
      return;
    }
    ProjectTree1Choose(routine);
  });
}

void TFrmMain::ProjectTree1Choose(int routine) {
  if (ProjectTree1_ == nullptr) return;
  ReportingErrors([&] {
    const std::vector<exports::OutlineRoutine>& outline =
        ProjectTree1_->outline();
    if (routine < 0 || static_cast<size_t>(routine) >= outline.size()) return;
    const exports::OutlineRoutine& chosen =
        outline[static_cast<size_t>(routine)];
    if (!JumpToTopOf(chosen.first_line)) {
      Tell(QCoreApplication::translate(
          "TFrmMain", "the routine is past where the drawing stops"));
      return;
    }
    ProjectTree1_->MarkRoutine(routine);
  });
}

void TFrmMain::ProjectTree1Show() {
  if (ProjectTree1_ == nullptr) return;
  ProjectTree1_->show();
  ProjectTree1_->raise();
}

void TFrmMain::ShowOutline() {
  if (ProjectTree1_ == nullptr || !listing_) return;
  if (outline_of_ == reads_) return;
  outline_of_ = reads_;
  ProjectTree1_->Show(QFileInfo(file_).fileName(),
                      exports::OutlineOf(program_, *listing_));
  MarkRoutineOnScreen();
}

void TFrmMain::MarkRoutineOnScreen() {
  if (ProjectTree1_ == nullptr || outline_of_ != reads_) return;
  const int top = model_.position() * ladder::kScrollStep + kRoutineTopRoom;
  ProjectTree1_->MarkRoutine(exports::RoutineAtRow(
      ProjectTree1_->outline(), ladder().count(),
      [this](int line) {
        return ladder().table()[static_cast<size_t>(line)].top;
      },
      top));
}

}  // namespace rungwise
