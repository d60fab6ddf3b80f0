#include "app/error_box.h"

#include <QMessageBox>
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

}  // namespace

QString ErrorBoxText(std::string_view message) {
  return QString::fromStdString(ladder::ErrorBoxText(message));
}

void ShowErrorBox(std::string_view message) {
  // The box runs an event loop; a redraw behind it that fails again must not
  // open a second one.
  static bool box_open = false;
  if (box_open) return;
  box_open = true;
  struct Reset {
    ~Reset() { box_open = false; }
  } reset;
  Presenter()(QString::fromLatin1(kApplicationTitle), ErrorBoxText(message));
}

ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter) {
  return std::exchange(Presenter(), std::move(presenter));
}

}  // namespace rungwise
