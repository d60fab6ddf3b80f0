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
inline constexpr char kApplicationTitle[] = "Rungwise V1.0";

// The message as the box shows it: a closing period is added unless the
// message is empty or already ends in a byte at or before '.', such as ')'
// or '.' itself.
QString ErrorBoxText(std::string_view message);

// Shows `message` in the error box and returns once it is closed. While one
// box is open, further failures are dropped rather than stacked.
void ShowErrorBox(std::string_view message);

// Shows what presents the box: by default a QMessageBox with one OK button
// and the error icon. Tests put a recorder in its place. Returns the
// previous presenter.
using ErrorBoxPresenter =
    std::function<void(const QString& title, const QString& text)>;
ErrorBoxPresenter SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Runs `handler`; a std::exception it throws ends it and goes to the box.
template <typename Handler>
void ReportingErrors(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
}

}  // namespace rungwise

#endif  // APP_ERROR_BOX_H_
