// The one way a failure reaches the user: a modal message box titled with the
// application's title.
#ifndef APP_ERROR_BOX_H_
#define APP_ERROR_BOX_H_

#include <QString>
#include <exception>
#include <functional>
#include <string_view>

namespace rungwise {

// Caption of every error box.
inline constexpr char kApplicationTitle[] = "Rungwise V" RUNGWISE_VERSION;

// The message as the box shows it: a closing period is added unless the
// message is empty or already ends in a byte at or before '.', such as ')'
// or '.' itself.
QString ErrorBoxText(std::string_view message);

// Shows `message` in the error box and returns once it is closed. While one
// box is open or waiting, further failures are dropped rather than stacked.
// Only for code that runs outside any event handler, such as the window's
// creation: the box runs a modal event loop.
void ShowErrorBox(std::string_view message);

// Shows `message` in the error box once control is back in the event loop.
// A handler must not run a modal loop itself: Qt may be in the middle of
// work that the loop's events undo (the first show sends the scroll box its
// size from inside a walk over the window's children, and a deferred delete
// handled in the loop pulls a child out from under that walk). Dropped while
// a box is open or already waiting.
void PostErrorBox(std::string_view message);

// Shows what presents the box: by default a QMessageBox with one OK button
// and the error icon. Tests put a recorder in its place. Returns the
// previous presenter.
using ErrorBoxPresenter =
    std::function<void(const QString& title, const QString& text)>;
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Runs `handler`, an event handler; a std::exception it throws ends it and
// goes to the box, which shows once the handler has returned.
template <typename Handler>
void ReportingErrors(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    PostErrorBox(error.what());
  }
}

}  // namespace rungwise

#endif  // APP_ERROR_BOX_H_
