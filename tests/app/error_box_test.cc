// The standard error box: its text, its looks, and one box at a time.
#include "app/error_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

namespace rungwise {
namespace {

struct PeriodCase {
  const char* message;
  const char* shown;
};

void PrintTo(const PeriodCase& c, std::ostream* out) {
  *out << '"' << c.message << '"';
}

class ErrorBoxTextTest : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(ErrorBoxTextTest, AddsAPeriodOnlyAfterBytesAbovePeriod) {
  EXPECT_EQ(ErrorBoxText(GetParam().message).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxTextTest,
    ::testing::Values(
        PeriodCase{"", ""},
        PeriodCase{"List index out of bounds (1)",
                   "List index out of bounds (1)"},
        PeriodCase{"Cannot open file \"/x/temp.txt\". No such file",
                   "Cannot open file \"/x/temp.txt\". No such file."},
        PeriodCase{"done.", "done."}, PeriodCase{"dash-", "dash-"},
        PeriodCase{"bang!", "bang!"}, PeriodCase{"blank ", "blank "},
        PeriodCase{"slash/", "slash/."}, PeriodCase{"digit 0", "digit 0."},
        // UTF-8 ends in a byte above 0x7f.
        PeriodCase{"\xE9\x94\x99", "\xE9\x94\x99."}));

struct Shown {
  QString title;
  QString text;
};

class PresenterTest : public ::testing::Test {
 protected:
  void TearDown() override { SetErrorBoxPresenter(std::move(previous_)); }
  void Record(std::function<void()> while_open = nullptr) {
    previous_ = SetErrorBoxPresenter(
        [this, while_open](const QString& title, const QString& text) {
          shown_.push_back({title, text});
          if (while_open) while_open();
        });
  }

  std::vector<Shown> shown_;
  ErrorBoxPresenter previous_;
};

TEST_F(PresenterTest, ReportingErrorsRoutesAnExceptionToTheBox) {
  Record();
  bool after_throw = false;
  ReportingErrors([&] {
    throw std::runtime_error("Scrollbar property out of range");
    after_throw = true;
  });
  // The box waits for the event loop: a handler never runs a modal loop.
  EXPECT_TRUE(shown_.empty());
  QCoreApplication::sendPostedEvents(QCoreApplication::instance(),
                                     QEvent::MetaCall);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].title, "Rungwise V" RUNGWISE_VERSION);
  EXPECT_EQ(shown_[0].text, "Scrollbar property out of range.");
  EXPECT_FALSE(after_throw);
}

TEST_F(PresenterTest, FailureWhileABoxIsOpenIsDropped) {
  Record([] { ShowErrorBox("second"); });
  ShowErrorBox("first");
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "first.");
  ShowErrorBox("third");
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1].text, "third.");
}

TEST(DefaultErrorBoxTest, IsAModalCriticalBoxWithOneOkButton) {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->standardButtons();
    modal = box->isModal();
    box->button(QMessageBox::Ok)->click();
  });
  ShowErrorBox("List index out of bounds (1)");
  EXPECT_EQ(title, "Rungwise V" RUNGWISE_VERSION);
  EXPECT_EQ(text, "List index out of bounds (1)");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_TRUE(modal);
}

}  // namespace
}  // namespace rungwise
