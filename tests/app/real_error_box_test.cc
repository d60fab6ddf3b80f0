// The real error box in the real event loop: a listing whose first redraw
// stops shows the box while the window is being shown; it is accepted by a
// key, as a user would, and the window must stay up and keep redrawing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"

namespace rungwise {
namespace {

constexpr QRgb kRed = 0xffff0000;

// Watches for the application's modal message box and accepts it with the
// Return key, recording its caption and text.
class BoxAccepter {
 public:
  BoxAccepter() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  int accepted() const { return static_cast<int>(texts_.size()); }
  const std::vector<QString>& texts() const { return texts_; }
  const std::vector<QString>& titles() const { return titles_; }

  // Runs the event loop until `count` boxes have been accepted.
  bool WaitFor(int count) {
    return QTest::qWaitFor([&] { return accepted() >= count; }, 10000);
  }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || box == last_ || !box->isVisible()) return;
    last_ = box;
    titles_.push_back(box->windowTitle());
    texts_.push_back(box->text());
    QTest::keyClick(box, Qt::Key_Return);
  }

  QTimer timer_;
  QPointer<QMessageBox> last_;
  std::vector<QString> texts_;
  std::vector<QString> titles_;
};

class RealErrorBoxTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    previous_folder_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    QFile file(QString::fromLatin1(TFrmMain::kListingFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(GetParam());
  }
  void TearDown() override { QDir::setCurrent(previous_folder_); }

  QTemporaryDir folder_;
  QString previous_folder_;
};

// One run as a user meets it: the window opens on the listing, the box of
// the first redraw is accepted, then New, a resize and a press each redraw
// and each show the box again.
void OpenAndUse(BoxAccepter& accepter) {
  auto window = std::make_unique<TFrmMain>(Edition::kFull);
  window->show();
  ASSERT_TRUE(accepter.WaitFor(1));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(window->isVisible());
  auto* image = window->findChild<ImageControl*>(QStringLiteral("Image1"));
  ASSERT_NE(image, nullptr);
  const int bitmaps = image->bitmap_count();
  ASSERT_GE(bitmaps, 1);
  EXPECT_EQ(image->image().pixel(50, 100), kRed);

  window->btn2Click();
  ASSERT_TRUE(accepter.WaitFor(2));
  EXPECT_GT(image->bitmap_count(), bitmaps);

  window->resize(window->size() + QSize(40, 30));
  ASSERT_TRUE(accepter.WaitFor(3));
  EXPECT_EQ(image->image().size(), image->DevicePixelSize());

  // A press on the rung start hits it and redraws.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    image->mapTo(window.get(), QPoint(25, 50)));
  ASSERT_TRUE(accepter.WaitFor(4));
  EXPECT_EQ(image->image().pixel(50, 100), kRed);
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  window->close();
}

TEST_P(RealErrorBoxTest, WindowSurvivesTheBoxFiftyTimesInARow) {
  for (int run = 0; run < 50; ++run) {
    BoxAccepter accepter;
    OpenAndUse(accepter);
    if (HasFatalFailure()) {
      ADD_FAILURE() << "in run " << run;
      return;
    }
    ASSERT_EQ(accepter.accepted(), 4) << "run " << run;
    for (int i = 0; i < accepter.accepted(); ++i) {
      EXPECT_EQ(accepter.titles()[i], "Rungwise V" RUNGWISE_VERSION);
      EXPECT_TRUE(accepter.texts()[i].startsWith(u"List index out of bounds") ||
                  accepter.texts()[i].startsWith(u"BND without an open BST"))
          << accepter.texts()[i].toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, RealErrorBoxTest,
    ::testing::Values("SOR\nXIC I0.0\nXIC\nOTE Q0.0\nEOR\nEND\n",
                      "SOR\nXIC I0.0\nBND\nOTE Q0.0\nEOR\nEND\n"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      return info.index == 0 ? std::string("MissingTag")
                             : std::string("BranchEndWithoutStart");
    });

}  // namespace
}  // namespace rungwise
