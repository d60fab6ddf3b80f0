#include "app/error_box.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <string>
#include <utility>

#include "ladder/error.h"

namespace rungwise {
namespace {

void ShowMessageBox(const QString& title, const QString& text) {
  // No parent: the box belongs to the application, so it can come up before
  // the main window is shown.
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
  box.exec();
}

ErrorBoxPresenter& Presenter() {
  static ErrorBoxPresenter presenter = ShowMessageBox;
  return presenter;
}

// At most one box at a time: none, one posted and waiting, or one open.
enum class BoxState { kNone, kWaiting, kOpen };
BoxState box_state = BoxState::kNone;

}  // namespace

QString ErrorBoxText(std::string_view message) {
  return QString::fromStdString(ladder::ErrorBoxText(message));
}

void ShowErrorBox(std::string_view message) {
  // The box runs an event loop; a redraw behind it that fails again must not
  // open a second one.
  if (box_state != BoxState::kNone) return;
  box_state = BoxState::kOpen;
  struct Reset {
    ~Reset() { box_state = BoxState::kNone; }
  } reset;
  Presenter()(QString::fromLatin1(kApplicationTitle), ErrorBoxText(message));
}

void PostErrorBox(std::string_view message) {
  if (box_state != BoxState::kNone) return;
  box_state = BoxState::kWaiting;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [text = std::string(message)] {
        box_state = BoxState::kNone;
        ShowErrorBox(text);
      },
      Qt::QueuedConnection);
}

ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace rungwise
