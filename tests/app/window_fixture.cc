#include "tests/app/window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace rungwise::testing {

void WindowTest::SetUp() {
  ASSERT_TRUE(folder_.isValid());
  previous_folder_ = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  previous_presenter_ = SetErrorBoxPresenter([this](const QString& title,
                                                    const QString& text) {
    boxes_.push_back({title, text, window_ != nullptr && window_->isVisible()});
  });
}

void WindowTest::TearDown() {
  ShowPostedBoxes();
  window_.reset();
  SetErrorBoxPresenter(std::move(previous_presenter_));
  QDir::setCurrent(previous_folder_);
}

void WindowTest::WriteListing(const std::string& listing) {
  QFile file(QString::fromLatin1(TFrmMain::kListingFile));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(listing.data(), static_cast<qint64>(listing.size()));
}

TFrmMain& WindowTest::Create(std::optional<std::string> listing,
                             Edition edition) {
  if (listing) WriteListing(*listing);
  window_ = std::make_unique<TFrmMain>(edition);
  return *window_;
}

TFrmMain& WindowTest::Open(std::optional<std::string> listing,
                           Edition edition) {
  Create(std::move(listing), edition);
  window_->show();
  QApplication::setActiveWindow(window_.get());
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  return *window_;
}

TFrmMain& WindowTest::OpenNamed(const QString& file, Edition edition) {
  window_ = std::make_unique<TFrmMain>(edition, file);
  window_->show();
  QApplication::setActiveWindow(window_.get());
  EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  return *window_;
}

ImageControl& WindowTest::image() {
  return *window_->findChild<ImageControl*>(QStringLiteral("Image1"));
}

void WindowTest::ResizePictureTo(QSize size) {
  const QSize grow = size - image().size();
  window_->resize(window_->size() + grow);
  QApplication::processEvents();
  ASSERT_EQ(image().size(), size);
  ShowPostedBoxes();
}

void WindowTest::ShowPostedBoxes() {
  QCoreApplication::sendPostedEvents(QCoreApplication::instance(),
                                     QEvent::MetaCall);
}

}  // namespace rungwise::testing
