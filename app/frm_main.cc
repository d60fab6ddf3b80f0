#include "app/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QList>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/error_box.h"
#include "app/image_control.h"
#include "app/image_lists.h"
#include "app/main_menu.h"
#include "app/project_tree.h"
#include "app/status_bar.h"
#include "app/tool_bar.h"
#include "app/xref_dock.h"
#include "exports/outline.h"
#include "ladder/check.h"
#include "ladder/find.h"
#include "ladder/hit_marks.h"
#include "ladder/scaled_canvas.h"

namespace rungwise {
namespace {

// Sizes on a 96 dots-per-inch screen; Qt scales them for others.
constexpr QPoint kPosition(192, 107);
constexpr int kStatusBarHeight = 19;
constexpr int kScrollBarWidth = 16;
constexpr int kPanelWidth = 250;
constexpr int kScrollBoxBorder = 2;  // a side
// ladderview's window is wider by its project tree, so that the picture
// keeps its design size.
constexpr int kTreeWidth = 230;
// The window opens with the picture at its design size, the size the
// command-line tool draws by default: below the menu bar lie the tool bar,
// the picture in its scroll box and the status bar, and beside the scroll
// box the scroll bar.
constexpr int kClientWidth =
    2 * kScrollBoxBorder + ladder::kPictureWidth + kScrollBarWidth;
constexpr int kClientHeight = ToolBar::kHeight + 2 * kScrollBoxBorder +
                              ladder::kPictureHeight + kStatusBarHeight;

// What a window manager's frame adds to the window, allowed for before it
// is known: its title bar and borders in height, its borders in width.
constexpr QSize kFrameAllowance(8, 32);

// Where a window of `size` opens: at `wanted`, moved up and left as far as
// it takes to lie wholly on the screen's free area, but never past its top
// left corner.
QPoint OnScreen(QPoint wanted, QSize size, const QRect& room) {
  const QSize framed = size + kFrameAllowance;
  const int right = room.right() + 1 - framed.width();
  const int bottom = room.bottom() + 1 - framed.height();
  return QPoint(std::max(room.left(), std::min(wanted.x(), right)),
                std::max(room.top(), std::min(wanted.y(), bottom)));
}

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

// No setting of a listing's layout may change while the thread that read it
// is still deciding its layout, as it does for a long listing only (for a
// short one there is no plan to wait for).
void AwaitLayoutPlan(const ProgramRead& reader, const ladder::Listing& read) {
  if (read.size() > kLaidOutAtOnce && reader.room().valid()) {
    reader.room().wait();
  }
}

}  // namespace

TFrmMain::TFrmMain(Edition edition, QWidget* parent)
    : TFrmMain(edition, QString::fromLatin1(kListingFile), parent) {}

TFrmMain::TFrmMain(Edition edition, const QString& file, QWidget* parent)
    : TFrmMain(edition, file, nullptr, parent) {}

TFrmMain::TFrmMain(Edition edition, const QString& file,
                   std::unique_ptr<ProgramRead> ahead, QWidget* parent)
    : QMainWindow(parent),
      edition_(edition),
      file_(file),
      model_(this, edition == Edition::kFull),
      // The file is read while the controls are made.
      reading_(ahead && ahead->file() == file
                   ? std::move(ahead)
                   : std::make_unique<ProgramRead>(file)) {
  CreateControls();
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // The ladder must not outlive the listing it points to.
  model_.SetListing(nullptr);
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
  // A sunken border, kScrollBoxBorder pixels a side.
  ScrollBox1_->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  ScrollBox1_->installEventFilter(this);
  Image1_ = new ImageControl(edition_ == Edition::kFull, ScrollBox1_);
  Image1_->setObjectName(QStringLiteral("Image1"));
  Image1_->installEventFilter(this);
  ScrollBar1_ = new QScrollBar(Qt::Vertical, client);
  ScrollBar1_->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1_->setFixedWidth(kScrollBarWidth);
  ScrollBar1_->setRange(model_.range().minimum, model_.range().maximum);
  ScrollBar1_->setSingleStep(1);
  ScrollBar1_->setPageStep(model_.range().large_change);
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

  int width = kClientWidth;
  if (Viewer()) {
    ProjectTree1_ = new ProjectTree(this);
    addDockWidget(Qt::LeftDockWidgetArea, ProjectTree1_);
    resizeDocks({ProjectTree1_}, {kTreeWidth}, Qt::Horizontal);
    width +=
        kTreeWidth + style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent,
                                          nullptr, this);
    connect(ProjectTree1_, &ProjectTree::RoutineChosen, this,
            &TFrmMain::ProjectTree1Choose);
    // The cross-reference below the tree.
    XrefDock1_ = new XrefDock(this);
    addDockWidget(Qt::LeftDockWidgetArea, XrefDock1_);
    splitDockWidget(ProjectTree1_, XrefDock1_, Qt::Vertical);
    connect(XrefDock1_, &XrefDock::TagTyped, this, &TFrmMain::XrefTagTyped);
    connect(XrefDock1_, &XrefDock::UseChosen, this, &TFrmMain::Xref1Choose);
  }

  connect(Image1_, &ImageControl::Pressed, this, &TFrmMain::Image1MouseDown);
  connect(Image1_, &ImageControl::Painted, this, &TFrmMain::Image1Painted);
  layout_timer_ = new QTimer(this);
  layout_timer_->setInterval(0);
  connect(layout_timer_, &QTimer::timeout, this, &TFrmMain::LayOutInBackground);
  connect(Image1_, &ImageControl::Moved, this, &TFrmMain::Image1MouseMove);
  connect(Image1_, &ImageControl::WheelTurned, this,
          &TFrmMain::Image1MouseWheel);
  connect(ScrollBar1_, &QScrollBar::valueChanged, this,
          &TFrmMain::ScrollBar1Change);
  connect(ScrollBar1_, &QScrollBar::valueChanged, this,
          &TFrmMain::MarkRoutineOnScreen);
  connect(Image1_, &ImageControl::DoubleClicked, this,
          &TFrmMain::Image1DblClick);
  connect(Image1_, &ImageControl::WheelZoomed, this,
          &TFrmMain::Image1MouseWheelZoom);
  connect(ScrollBar1_, &QScrollBar::sliderMoved, this, [this](int value) {
    thumb_at_end_ = value == ScrollBar1_->maximum();
  });
  connect(ScrollBar1_, &QScrollBar::sliderReleased, this,
          &TFrmMain::ScrollBar1Released);
  connect(Image1_, &ImageControl::WheelTurnedAcross, this,
          &TFrmMain::Image1MouseWheelAcross);
  connect(ScrollBar2_, &QScrollBar::valueChanged, this,
          &TFrmMain::ScrollBar2Change);

  // A QMainWindow's size includes its menu bar, so the window is the menu
  // bar's height taller than the client area.
  resize(width, kClientHeight + menuBar()->sizeHint().height());
  // On a small screen, or a scaled one, the window is moved so that its
  // status bar and scroll bars are not off the screen's edge.
  const QScreen* shown = QGuiApplication::screenAt(kPosition);
  if (shown == nullptr) shown = QGuiApplication::primaryScreen();
  // On a screen too narrow for the tree beside the picture, the tree starts
  // closed, and the View menu brings it back.
  if (ProjectTree1_ != nullptr && shown != nullptr &&
      width + kFrameAllowance.width() > shown->availableGeometry().width()) {
    ProjectTree1_->hide();
    XrefDock1_->hide();
    resize(kClientWidth, height());
  }
  move(shown ? OnScreen(kPosition, size(), shown->availableGeometry())
             : kPosition);
}

void TFrmMain::FormCreate() {
  // The listing exists from here on, empty when it cannot be read.
  listing_ = std::make_unique<ladder::Listing>();
  model_.SetListing(listing_.get());
  // Creation runs before the event loop, outside any handler, so the box
  // can show at once, before the window does.
  try {
    Load(file_);
    SetPanelText(2, FileNote());
    TellBrokenRungs();
  } catch (const std::exception& error) {
    ShowErrorBox(error.what());
  }
  ApplyWrap();  // the View menu marks how rungs wrap
  // What is drawn over every pass: the changes, while comparing.
  model_.set_overlay([this](ladder::Canvas& canvas,
                            const ladder::LadderView& ladder) {
    bool drew = false;
    if (marks_) {
      // The frames keep clear of the texts in the picture and near it.
      const std::vector<ladder::FitCheck::Cell> texts =
          model_.ladder().TextCells(canvas.origin_y() - 100,
                                    canvas.origin_y() + canvas.height() + 100);
      marks_->Draw(canvas, ladder.table(), ladder.count(), ladder.right_rail(),
                   texts);
      drew = true;
    }
    // Every hit of the last Find in the picture.
    if (!hits_.empty() && hits_of_.read == reads_) {
      drew |= ladder::DrawHitMarks(canvas, *listing_, ladder.table(),
                                   ladder.count(), hits_, hits_of_.text,
                                   hits_of_.options);
    }
    return drew;
  });
}

void TFrmMain::Load(const QString& file) {
  // The file asked for at start has been read while the window was built.
  std::unique_ptr<ProgramRead> reader =
      reading_ && reading_->file() == file && !reading_->taken()
          ? std::move(reading_)
          : std::make_unique<ProgramRead>(file);
  ProgramRead::Read read = reader->Take();
  const bool long_listing = read.listing->size() > kLaidOutAtOnce;
  // The reader decided the layout with rungs wrapped as at the start.
  const bool wrapped_as_read = read.listing->sections() == nullptr ||
                               WrapWidth() == read.listing->wrap_width();
  if (!wrapped_as_read) {
    AwaitLayoutPlan(*reader, *read.listing);
    read.listing->set_wrap_width(WrapWidth());
  }
  model_.ladder().set_layout_on_demand(long_listing);
  model_.SetListing(read.listing.get(),
                    long_listing && wrapped_as_read
                        ? reader->room()
                        : std::shared_future<ladder::Room>());
  // Once a picture has shown, the rest is laid out while the window waits.
  if (painted_ && long_listing) layout_timer_->start();
  // The reader before may still be deciding the layout of the listing
  // before: it is done with it once it goes.
  reading_ = std::move(reader);
  listing_ = std::move(read.listing);
  program_ = std::move(read.program);
  file_ = file;
  file_read_ = true;
  ++reads_;
}

void TFrmMain::LayOutAgain(const std::function<void()>& change) {
  if (reading_) AwaitLayoutPlan(*reading_, *listing_);
  const bool long_listing = listing_->size() > kLaidOutAtOnce;
  const int selected = ladder().selection().first;
  change();
  // Laid out on demand as it was; the rest while the window waits.
  model_.ladder().set_layout_on_demand(long_listing);
  model_.SetListing(listing_.get());
  if (painted_ && long_listing) layout_timer_->start();
  ScrollBar1_->setValue(0);
  ScrollBar2_->setValue(0);
  Redraw();
  if (selected >= 0) {
    // The element stays in view where the new layout puts it.
    if (selected >= ladder().count()) LayOutTheRest();
    SelectLineAt(selected, ladder::ScrollToShow(ladder().table()[selected], 0,
                                                PictureRows()));
  }
}

std::string TFrmMain::FileNote() const {
  // A UTF-16 file shows only its first character or so, and a byte-order
  // mark spoils the first line: the check's word on it is told where it is
  // seen.
  const char* note = Viewer() ? ladder::FileNote(*listing_) : nullptr;
  return note != nullptr ? note : "";
}

void TFrmMain::OpenFile(const QString& file) {
  ReportingErrors([&] {
    Load(file);
    // Nothing of the new listing is selected or compared yet, and it shows
    // from its top.
    comparison_.reset();
    marks_.reset();
    setWindowTitle(QString::fromLatin1(kCaption));
    SetPanelText(0, "");
    SetPanelText(2, FileNote());
    // The uses told of are the shown listing's, and so are the places.
    xref_.reset();
    history_.Clear();
    ShowOutline();
    if (XrefDock1_ != nullptr) XrefDock1_->ShowNote(QString());
    // The model shows a new listing from its top already: the scroll bar
    // follows without a redraw of its own.
    ScrollBar1_->setValue(0);
    ScrollBar2_->setValue(0);
    // The pointer's place was one of the diagram before: a pointer resting
    // on the picture has a place of the new one under it, else none.
    SetPanelText(1, "");
    if (const QPoint at = Image1_->mapFromGlobal(QCursor::pos());
        Image1_->rect().contains(at)) {
      ShowPointerAt(at);
    }
    Redraw();
    TellBrokenRungs();
  });
}

void TFrmMain::TellBrokenRungs() {
  // Once for the file read: the rungs stay drawn as their errors.
  const std::string text = exports::BrokenRungsText(program_);
  if (!text.empty()) ShowErrorBox(text);
}

void TFrmMain::CompareWith(const QString& old_file) {
  // The error box has told already that the version to show cannot be read.
  if (!file_read_) return;
  ReportingErrors([&] {
    comparison_ =
        compare::Comparison::Load(QFile::encodeName(old_file).toStdString(),
                                  QFile::encodeName(file_).toStdString());
    marks_ = std::make_unique<compare::ChangeMarks>(comparison_->diff);
    compared_with_ = QFileInfo(old_file).fileName();
    compared_file_ = QFile::encodeName(old_file).toStdString();
    // Told first: a drawing that stops throws out of the redraw.
    TellChanges();
    Redraw();
  });
}

void TFrmMain::TellChanges() {
  const std::vector<int>& stops = marks_->stops();
  const size_t changes = stops.size();
  // Changes past the line that stops the drawing cannot be shown.
  const size_t past =
      ladder().laid_out()
          ? static_cast<size_t>(
                stops.end() -
                std::lower_bound(stops.begin(), stops.end(), ladder().count()))
          : 0;
  if (changes == 0) {
    Tell(QCoreApplication::translate("TFrmMain", "no change from %1")
             .arg(compared_with_));
    return;
  }
  const QString counted =
      (changes == 1
           ? QCoreApplication::translate("TFrmMain", "%1 change from %2")
           : QCoreApplication::translate("TFrmMain", "%1 changes from %2"))
          .arg(changes)
          .arg(compared_with_);
  if (past == changes) {
    Tell(counted + QCoreApplication::translate(
                       "TFrmMain", ", all past where the drawing stops"));
  } else if (past == 0) {
    Tell(counted +
         QCoreApplication::translate("TFrmMain", "; F3 goes to the next"));
  } else {
    Tell(counted + QCoreApplication::translate(
                       "TFrmMain",
                       "; F3 goes to the next (%1 past where the drawing "
                       "stops)")
                       .arg(past));
  }
}

void TFrmMain::NextChange() {
  ReportingErrors([this] {
    if (!marks_) return;
    // A change past what is laid out of a long listing so far is there once
    // the rest is; past the line that stops the drawing, F3 starts over.
    int line = marks_->NextStop(ladder().selection().first);
    if (line >= ladder().count() && !LayOutTheRest()) return;
    if (line >= ladder().count()) line = marks_->NextStop(-1);
    GoToChange(line);
  });
}

void TFrmMain::PreviousChange() {
  ReportingErrors([this] {
    if (!marks_) return;
    if (!LayOutTheRest()) return;
    const int selected = ladder().selection().first;
    const int line = ladder::HitBefore(
        marks_->stops(), selected < 0 ? 0 : selected, ladder().count());
    GoToChange(line);
  });
}

// Selected and scrolled into view as a found element is; across, to the
// first element that changed. A line that is no change tells the changes.
void TFrmMain::GoToChange(int line) {
  if (line < 0 || line >= ladder().count()) {
    TellChanges();
    return;
  }
  const int focus =
      std::clamp(marks_->StopFocus(line), 0, ladder().count() - 1);
  JumpTo(line,
         ladder::ScrollToShow(ladder().table()[line], model_.position(),
                              PictureRows()),
         focus);
  TellChangeCount(line);
}

void TFrmMain::TellChangeCount(int line) {
  const std::vector<int>& stops = marks_->stops();
  const auto at = std::lower_bound(stops.begin(), stops.end(), line);
  TellCount(QCoreApplication::translate("TFrmMain", "change"),
            static_cast<int>(at - stops.begin()),
            static_cast<int>(stops.size()));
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
  if (layout_timer_) layout_timer_->stop();
  model_.SetListing(nullptr);
  // The thread that read the listing may still be deciding its layout over
  // it: the listing goes once the thread has.
  reading_.reset();
  listing_.reset();
}

void TFrmMain::ScrollBox1Resize() {
  // Rungs wrapped at the picture's width wrap at its new width.
  if (wrap_ == Wrap::kWindow) ApplyWrap();
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::btn2Click() {
  ReportingErrors([this] { Redraw(); });
}

void TFrmMain::NotAvailable() {
  if (Viewer()) {
    Tell(QCoreApplication::translate("TFrmMain",
                                     "not available in this viewer"));
  }
}

void TFrmMain::Exit1Click() {
  ReportingErrors([this] { close(); });
}

void TFrmMain::Image1MouseDown(Qt::MouseButton button, QPoint at) {
  if (Viewer() && button == Qt::BackButton) return Back1Click();
  if (Viewer() && button == Qt::ForwardButton) return Forward1Click();
  ReportingErrors([&] {
    const QPoint point = Unzoomed(at);
    model_.SelectAt(LadderButton(button), point.x(), point.y());
    ShowPlace();
  });
}

void TFrmMain::Image1MouseMove(QPoint at) {
  ReportingErrors([&] { ShowPointerAt(at); });
}

void TFrmMain::Image1MouseWheel(int angle, QPoint at) {
  ReportingErrors([&] {
    wheel_angle_ += angle;
    const int notches = wheel_angle_ / kNotch;
    wheel_angle_ -= notches * kNotch;
    // Turning away from the user shows what lies above.
    if (notches != 0) {
      ScrollBar1_->setValue(ScrollBar1_->value() -
                            notches * kStepsPerNotch *
                                ScrollBar1_->singleStep());
      // The pointer stayed where it was, but the diagram moved under it:
      // the panel shows what a move to the same point would.
      ShowPointerAt(at);
    }
  });
}

void TFrmMain::Image1MouseWheelAcross(int angle, QPoint at) {
  ReportingErrors([&] {
    wheel_angle_across_ += angle;
    const int notches = wheel_angle_across_ / kNotch;
    wheel_angle_across_ -= notches * kNotch;
    // Turning away from the user shows what lies to the left.
    if (notches != 0) {
      ScrollBar2_->setValue(ScrollBar2_->value() -
                            notches * kStepsPerNotch *
                                ScrollBar2_->singleStep());
      ShowPointerAt(at);
    }
  });
}

void TFrmMain::ScrollBar1Change(int position) {
  ReportingErrors([&] { model_.ScrollTo(position); });
}

void TFrmMain::Image1Painted() {
  if (painted_) return;
  painted_ = true;
  // On request, when the first picture reached the screen, for measuring
  // the time from the program's start to it.
  if (std::getenv("RUNGWISE_FIRST_PAINT") != nullptr) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "first paint at %lld us\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(now)
                         .count()));
  }
  if (!model_.ladder().laid_out()) layout_timer_->start();
  // The tree of a large project waits until the first picture has shown.
  QTimer::singleShot(0, this, [this] { ShowOutline(); });
}

void TFrmMain::LayOutInBackground() {
  // A stretch of lines takes a few milliseconds: events wait no longer.
  constexpr size_t kLinesAtATime = 16384;
  bool done = true;
  ReportingErrors([&] { done = model_.LayOutMore(kLinesAtATime); });
  if (done || model_.ladder().laid_out()) layout_timer_->stop();
}

void TFrmMain::ScrollBar2Change(int position) {
  ReportingErrors([&] { model_.ScrollAcrossTo(position); });
}

ladder::Canvas& TFrmMain::NewPicture() {
  Image1_->Clear();
  raster::ImageCanvas& canvas = Image1_->Canvas();
  if (zoom_ == 1.0) return canvas;
  // Drawn at the scale, sharp, on the picture's own bitmap.
  scaled_ = std::make_unique<ladder::ScaledCanvas>(canvas, zoom_);
  return *scaled_;
}

ladder::Canvas* TFrmMain::PictureDrawn() {
  raster::ImageCanvas* canvas = Image1_->DrawnCanvas();
  if (canvas == nullptr || zoom_ == 1.0) return canvas;
  if (!scaled_ || &scaled_->target() != canvas || scaled_->scale() != zoom_) {
    return nullptr;
  }
  return scaled_.get();
}

void TFrmMain::PictureChanged() { Image1_->Changed(); }

void TFrmMain::SetRange(int maximum, int minimum, int large_change) {
  // A position the new range clamps comes back through ScrollBar1Change,
  // where the model finds the picture already drawn there.
  ScrollBar1_->setMaximum(maximum);
  ScrollBar1_->setMinimum(minimum);
  ScrollBar1_->setPageStep(large_change);
}

void TFrmMain::SetAcrossRange(int maximum, int large_change) {
  // A position the range clamps is the model's already, so the change it
  // sends back finds the picture drawn there.
  ScrollBar2_->setMaximum(maximum);
  ScrollBar2_->setPageStep(large_change);
  // Showing or hiding the bar resizes the picture, which redraws it. Not
  // here: the range is handed over inside a redraw, itself often inside the
  // resize of the picture's box, and a bar shown in the middle of that
  // layout is given its place but never painted. So from the event loop,
  // by the range the bar has then, with the picture resized at once.
  if (ScrollBar2_->isVisibleTo(this) != (maximum > 0)) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          const bool wanted = ScrollBar2_->maximum() > 0;
          if (ScrollBar2_->isVisibleTo(this) == wanted) return;
          ScrollBar2_->setVisible(wanted);
          centralWidget()->layout()->activate();
        },
        Qt::QueuedConnection);
  }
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

void TFrmMain::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TFrmMain::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & ~Qt::KeypadModifier;
  if (!Viewer() ||
      (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // The scroll bars' own steps, so that the model hears of them as of a
  // move of the bar.
  using Slider = QAbstractSlider;
  static constexpr struct {
    int key;
    bool across;
    Slider::SliderAction action;
  } kKeys[] = {
      {Qt::Key_Down, false, Slider::SliderSingleStepAdd},
      {Qt::Key_Up, false, Slider::SliderSingleStepSub},
      {Qt::Key_PageDown, false, Slider::SliderPageStepAdd},
      {Qt::Key_PageUp, false, Slider::SliderPageStepSub},
      {Qt::Key_Home, false, Slider::SliderToMinimum},
      {Qt::Key_End, false, Slider::SliderToMaximum},
      {Qt::Key_Right, true, Slider::SliderSingleStepAdd},
      {Qt::Key_Left, true, Slider::SliderSingleStepSub},
  };
  QScrollBar* bar = ScrollBar1_;
  Slider::SliderAction action = Slider::SliderNoAction;
  for (const auto& k : kKeys) {
    if (k.key != event->key()) continue;
    bar = k.across ? ScrollBar2_ : ScrollBar1_;
    action = k.action;
  }
  // Ctrl and the plus of a keypad, or of a keyboard that shifts it.
  if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Plus) {
    ZoomIn1Click();
    return;
  }
  if (modifiers == Qt::NoModifier &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    FollowCall();
    return;
  }
  if (action == QAbstractSlider::SliderNoAction) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // Cancelled on the way, End leaves the picture where it was.
  if (action == QAbstractSlider::SliderToMaximum && bar == ScrollBar1_ &&
      !LayOutTheRest()) {
    return;
  }
  bar->triggerAction(action);
}

bool TFrmMain::LayOutTheRest() {
  if (model_.ladder().laid_out()) return true;
  // The background's stretches wait: this lays out the same lines.
  layout_timer_->stop();
  const size_t lines = listing_->size();
  const auto left = [&] {
    return lines - std::min(lines, static_cast<size_t>(ladder().count()));
  };
  // Millions of lines take seconds: their progress shows, with Cancel. Fewer
  // take a blink, which a dialog would only flash through.
  constexpr size_t kLinesWorthProgress = 2000000;
  std::unique_ptr<QProgressDialog> progress;
  if (left() > kLinesWorthProgress) {
    progress = std::make_unique<QProgressDialog>(
        QStringLiteral("Laying out the listing..."), QStringLiteral("Cancel"),
        0, 1000, this);
    progress->setObjectName(QStringLiteral("LayoutProgress"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
  }
  bool done = false;
  ReportingErrors([&] {
    constexpr size_t kLinesAtATime = 262144;
    while (!done && !(progress && progress->wasCanceled())) {
      done = model_.LayOutMore(progress ? kLinesAtATime : SIZE_MAX);
      if (progress) {
        progress->setValue(static_cast<int>(1000 - 1000 * left() / lines));
        // The dialog lets events in only once it shows.
        QCoreApplication::processEvents();
      }
    }
  });
  if (done || model_.ladder().laid_out()) return true;
  // Cancelled: the rest is laid out while the window waits, as before.
  Tell(QStringLiteral("laying out cancelled; the rest of the listing follows"));
  layout_timer_->start();
  return false;
}

void TFrmMain::ScrollBar1Released() {
  // The end is where the diagram ends, not where its layout has got to: a
  // thumb let go at the bottom goes there, however the range grew since.
  const bool at_end = thumb_at_end_;
  thumb_at_end_ = false;
  if (!Viewer() || !at_end || model_.ladder().laid_out()) return;
  if (LayOutTheRest()) ScrollBar1_->setValue(ScrollBar1_->maximum());
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1_ && event->type() == QEvent::ToolTip) {
    return ShowUsesTip(static_cast<QHelpEvent*>(event));
  }
  if (watched == ScrollBox1_ && event->type() == QEvent::Resize) {
    // The picture fills the box; it has its new size before the redraw.
    Image1_->setGeometry(ScrollBox1_->contentsRect());
    ScrollBox1Resize();
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace rungwise
