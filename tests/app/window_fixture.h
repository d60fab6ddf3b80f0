// Opens the main window on a listing of the test's choosing, in a folder of
// its own, with the error box replaced by a recorder.
#ifndef TESTS_APP_WINDOW_FIXTURE_H_
#define TESTS_APP_WINDOW_FIXTURE_H_

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"

namespace rungwise::testing {

// The example listing of the program's documentation.
inline constexpr char kExample[] =
    "SOR\nBST\nXIC I0.0\nNXB\nXIC Q0.0\nBND\nXIO I0.1\nOTE Q0.0\nEOR\nEND\n";

struct RecordedBox {
  QString title;
  QString text;
  bool window_visible;  // whether the main window was showing
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `listing` as temp.txt (none when nullopt) and creates the window
  // there; it is not shown yet.
  TFrmMain& Create(std::optional<std::string> listing,
                   Edition edition = Edition::kFull);
  // Create, then show and activate the window, which runs the first redraw.
  TFrmMain& Open(std::optional<std::string> listing,
                 Edition edition = Edition::kFull);
  void WriteListing(const std::string& listing);
  // Creates the window on `file` (as the command line names it), shows and
  // activates it.
  TFrmMain& OpenNamed(const QString& file, Edition edition = Edition::kFull);

  TFrmMain& window() { return *window_; }
  ImageControl& image();
  QImage picture() { return image().image(); }
  // Grows or shrinks the window so that the picture gets `size`.
  void ResizePictureTo(QSize size);
  // A handler's failure shows its box once control is back in the event
  // loop: this is that moment.
  static void ShowPostedBoxes();

  std::vector<RecordedBox> boxes_;

 private:
  QTemporaryDir folder_;
  QString previous_folder_;
  ErrorBoxPresenter previous_presenter_;
  std::unique_ptr<TFrmMain> window_;
};

}  // namespace rungwise::testing

#endif  // TESTS_APP_WINDOW_FIXTURE_H_
