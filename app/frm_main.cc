#include "app/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QList>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

#include "app/error_box.h"
#include "app/image_control.h"
#include "app/image_lists.h"
#include "app/main_menu.h"
#include "app/status_bar.h"
#include "app/tool_bar.h"

namespace rungwise {
namespace {

// Sizes on a 96 dots-per-inch screen; Qt scales them for others.
constexpr QPoint kPosition(192, 107);
constexpr int kClientWidth = 710;
constexpr int kClientHeight = 441;  // below the menu bar
constexpr int kStatusBarHeight = 19;
constexpr int kScrollBarWidth = 16;
constexpr int kPanelWidth = 250;

// A wheel notch moves the scroll bar by three steps.
constexpr int kNotch = 120;
constexpr int kStepsPerNotch = 3;

// The application's font for a kind of widget, kept against the window's own
// font, which would otherwise pass to every child.
QFont OwnFont(const char* class_name) {
  QFont font = QApplication::font(class_name);
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

ladder::MouseButton LadderButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return ladder::MouseButton::kLeft;
    case Qt::RightButton:
      return ladder::MouseButton::kRight;
    default:
      return ladder::MouseButton::kMiddle;
  }
}

}  // namespace

TFrmMain::TFrmMain(Edition edition, QWidget* parent)
    : TFrmMain(edition, QString::fromLatin1(kListingFile), parent) {}

TFrmMain::TFrmMain(Edition edition, const QString& file, QWidget* parent)
    : QMainWindow(parent),
      edition_(edition),
      file_(file),
      ladder_(this, edition == Edition::kFull) {
  CreateControls();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // The ladder must not outlive the listing it points to.
  ladder_.SetListing(nullptr);
}

void TFrmMain::CreateControls() {
  setObjectName(QStringLiteral("FrmMain"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  setFont(font);

  StatusBar1_ = new PanelStatusBar({kPanelWidth, kPanelWidth}, this);
  StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1_->setFixedHeight(kStatusBarHeight);
  StatusBar1_->setFont(OwnFont("QStatusBar"));
  setStatusBar(StatusBar1_);

  // Below the menu bar: the tool bar, then the picture beside the scroll bar.
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tlb1_ = new ToolBar(client);
  tlb1_->setObjectName(QStringLiteral("tlb1"));
  BuildToolBar(tlb1_, this);
  column->addWidget(tlb1_);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  column->addLayout(row, 1);
  ScrollBox1_ = new QFrame(client);
  ScrollBox1_->setObjectName(QStringLiteral("ScrollBox1"));
  // A sunken border two pixels a side.
  ScrollBox1_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  ScrollBox1_->installEventFilter(this);
  Image1_ = new ImageControl(edition_ == Edition::kFull, ScrollBox1_);
  Image1_->setObjectName(QStringLiteral("Image1"));
  ScrollBar1_ = new QScrollBar(Qt::Vertical, client);
  ScrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1_->setFixedWidth(kScrollBarWidth);
  ScrollBar1_->setRange(0, 100);
  ScrollBar1_->setSingleStep(1);
  ScrollBar1_->setPageStep(1);
  // Below the picture, the horizontal scroll bar, shown only when the
  // diagram made room beyond the picture's width.
  auto* picture_column = new QVBoxLayout;
  picture_column->setContentsMargins(0, 0, 0, 0);
  picture_column->setSpacing(0);
  picture_column->addWidget(ScrollBox1_, 1);
  ScrollBar2_ = new QScrollBar(Qt::Horizontal, client);
  ScrollBar2_->setObjectName(QStringLiteral("ScrollBar2"));
  ScrollBar2_->setFixedHeight(kScrollBarWidth);
  ScrollBar2_->setRange(0, 0);
  ScrollBar2_->setSingleStep(1);
  ScrollBar2_->hide();
  picture_column->addWidget(ScrollBar2_);
  row->addLayout(picture_column, 1);
  row->addWidget(ScrollBar1_);
  setCentralWidget(client);

  menuBar()->setObjectName(QStringLiteral("MainMenu1"));
  menuBar()->setFont(OwnFont("QMenuBar"));
  BuildMainMenu(menuBar(), this);

  connect(Image1_, &ImageControl::Pressed, this, &TFrmMain::Image1MouseDown);
  connect(Image1_, &ImageControl::Moved, this, &TFrmMain::Image1MouseMove);
  connect(Image1_, &ImageControl::WheelTurned, this,
          &TFrmMain::Image1MouseWheel);
  connect(Image1_, &ImageControl::WheelTurnedAcross, this,
          &TFrmMain::Image1MouseWheelAcross);
  connect(ScrollBar2_, &QScrollBar::valueChanged, this,
          &TFrmMain::ScrollBar2Change);
  connect(ScrollBar1_, &QScrollBar::valueChanged, this,
          &TFrmMain::ScrollBar1Change);

  move(kPosition);
  resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

void TFrmMain::FormCreate() {
  // The listing exists from here on, empty when it cannot be read.
  listing_ = std::make_unique<ladder::Listing>();
  ladder_.SetListing(listing_.get());
  ReportingErrors([this] { Load(); });
}

void TFrmMain::Load() {
  exports::Program program =
      exports::LoadProgram(QFile::encodeName(file_).toStdString());
  auto listing = std::make_unique<ladder::Listing>(
      ladder::Listing::FromBytes(program.bytes));
  program.bytes = std::string();  // the listing holds the text
  ladder_.SetListing(listing.get());
  listing_ = std::move(listing);
  program_ = std::move(program);
}

void TFrmMain::OpenFile(const QString& file) {
  ReportingErrors([&] {
    const QString previous = file_;
    file_ = file;
    try {
      Load();
    } catch (...) {
      file_ = previous;
      throw;
    }
    // Nothing of the new listing is selected yet.
    setWindowTitle(QString::fromLatin1(kCaption));
    SetPanelText(0, "");
    {
      const QSignalBlocker blocker(ScrollBar1_);
      ScrollBar1_->setValue(0);
    }
    {
      const QSignalBlocker blocker(ScrollBar2_);
      ScrollBar2_->setValue(0);
    }
    Redraw();
  });
}

void TFrmMain::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.first().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void TFrmMain::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  OpenFile(urls.first().toLocalFile());
}

void TFrmMain::FormClose() {
  ladder_.SetListing(nullptr);
  listing_.reset();
}

void TFrmMain::ScrollBox1Resize() {
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::btn2Click() {
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::Exit1Click() {
  ReportingErrors([this] { close(); });
}

void TFrmMain::Image1MouseDown(Qt::MouseButton button, QPoint at) {
  ReportingErrors([&] {
    ladder_.SelectAt(LadderButton(button), DiagramX(at.x()), DiagramY(at.y()));
  });
}

void TFrmMain::Image1MouseMove(QPoint at) {
  ReportingErrors(
      [&] { ladder_.ShowPointerAt(DiagramX(at.x()), DiagramY(at.y())); });
}

void TFrmMain::Image1MouseWheel(int angle) {
  ReportingErrors([&] {
    wheel_angle_ += angle;
    const int notches = wheel_angle_ / kNotch;
    wheel_angle_ -= notches * kNotch;
    // Turning away from the user shows what lies above.
    if (notches != 0) {
      ScrollBar1_->setValue(ScrollBar1_->value() -
                            notches * kStepsPerNotch *
                                ScrollBar1_->singleStep());
    }
  });
}

void TFrmMain::Image1MouseWheelAcross(int angle) {
  ReportingErrors([&] {
    wheel_angle_across_ += angle;
    const int notches = wheel_angle_across_ / kNotch;
    wheel_angle_across_ -= notches * kNotch;
    // Turning away from the user shows what lies to the left.
    if (notches != 0) {
      ScrollBar2_->setValue(ScrollBar2_->value() -
                            notches * kStepsPerNotch *
                                ScrollBar2_->singleStep());
    }
  });
}

void TFrmMain::ScrollBar1Change(int /*position*/) {
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::ScrollBar2Change(int /*position*/) {
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::Redraw() {
  const int position = ScrollBar1_->value();
  DrawAt(position);
  // A shorter diagram may have lowered the maximum below the position. The
  // range does not depend on the position, so one more pass settles it.
  if (ScrollBar1_->value() != position) DrawAt(ScrollBar1_->value());
}

void TFrmMain::DrawAt(int position) {
  // The horizontal range depends on the picture's width alone; set before
  // drawing, it clamps the position the pass draws at.
  const ladder::ScrollRange across =
      ladder_.HorizontalRange(Image1_->DevicePixelSize().width());
  {
    const QSignalBlocker blocker(ScrollBar2_);
    ScrollBar2_->setMaximum(across.maximum);
    ScrollBar2_->setPageStep(across.large_change);
  }
  // Showing or hiding the bar resizes the picture, which redraws it.
  ScrollBar2_->setVisible(across.maximum > 0);
  Image1_->Clear();
  ladder_.DrawListing(Image1_->Canvas(), position, ScrollBar2_->value());
}

void TFrmMain::SetRange(int maximum, int minimum, int large_change) {
  // Called from inside a pass: a position clamped here must not start a
  // second pass within it. Redraw draws again at the clamped position.
  const QSignalBlocker blocker(ScrollBar1_);
  ScrollBar1_->setMaximum(maximum);
  ScrollBar1_->setMinimum(minimum);
  ScrollBar1_->setPageStep(large_change);
}

void TFrmMain::SetCaption(std::string_view utf8) {
  setWindowTitle(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void TFrmMain::SetPanelText(int panel, std::string_view utf8) {
  StatusBar1_->SetPanelText(
      panel,
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString TFrmMain::PanelText(int panel) const {
  return StatusBar1_->PanelText(panel);
}

int TFrmMain::DiagramX(int x) const {
  return ladder::DiagramCoordinate(x, ScrollBar2_->value());
}

int TFrmMain::DiagramY(int y) const {
  return ladder::DiagramCoordinate(y, ScrollBar1_->value());
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScrollBox1_ && event->type() == QEvent::Resize) {
    // The picture fills the box; it has its new size before the redraw.
    Image1_->setGeometry(ScrollBox1_->contentsRect());
    ScrollBox1Resize();
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace rungwise
