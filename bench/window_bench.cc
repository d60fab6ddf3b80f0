// A press in the real window, as a user makes it: the mouse press and
// release delivered through the platform, the selection and the status bar
// set, and the picture painted again where its marks changed. The window
// runs on Qt's offscreen platform, its picture 1920 x 1080, on a listing of
// 10,000,000 lines read from a file and laid out wholly before the press.
// S3 sets the first press in a window just opened and scrolled to the
// middle against a later press in the same picture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/flat_style.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "app/project_tree.h"
#include "bench/results_reporter.h"
#include "exports/outline.h"
#include "exports/program.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "raster/font_map.h"
#include "raster/image_canvas.h"
#include "tests/support/random_listing.h"

namespace {

using rungwise::Edition;
using rungwise::ImageControl;
using rungwise::TFrmMain;
using rungwise::bench::PrintTimeTarget;
using rungwise::bench::ResultsReporter;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr size_t kTenMillion = 10000000;
// Long enough for a listing of 10,000,000 lines to be read and laid out.
constexpr int kMostWaitMs = 600000;

std::filesystem::path& ListingPath() {
  static auto* const path = new std::filesystem::path();
  return *path;
}

// The ladder benchmarks' listing of 10,000,000 lines (the same key), in a
// fresh directory.
void WriteListing() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() /
      ("rungwise-window-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  ListingPath() = directory / "listing-10M.txt";
  std::ofstream(ListingPath(), std::ios::binary)
      << rungwise::testing::RandomListing(
             kTenMillion,
             {.lines = kTenMillion, .well_formed = true, .end_mark = true});
}

void RemoveListing() {
  if (!ListingPath().empty()) {
    std::filesystem::remove_all(ListingPath().parent_path());
  }
}

// Runs the event loop until `done` holds; false when it never did.
template <typename Done>
bool WaitFor(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > kMostWaitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

ImageControl& Picture(TFrmMain& window) {
  return *window.findChild<ImageControl*>();
}

QScrollBar& ScrollBar(TFrmMain& window) {
  return *window.findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
}

// A window on the listing, its picture 1920 x 1080, the listing laid out to
// its end and the picture scrolled to the middle of the diagram and painted
// there, with nothing left for the event loop to do. Null when any of that
// did not happen.
std::unique_ptr<TFrmMain> OpenAtTheMiddle(std::string* error) {
  auto window = std::make_unique<TFrmMain>(
      Edition::kFull, QString::fromStdString(ListingPath().string()));
  window->show();
  ImageControl& picture = Picture(*window);
  if (!WaitFor([&] {
        if (picture.size() != QSize(kWidth, kHeight)) {
          window->resize(window->size() +
                         (QSize(kWidth, kHeight) - picture.size()));
        }
        return picture.size() == QSize(kWidth, kHeight) &&
               !picture.image().isNull() && window->ladder().laid_out();
      })) {
    *error = "the window did not lay out the listing";
    return nullptr;
  }
  int painted = 0;
  const QMetaObject::Connection counting = QObject::connect(
      &picture, &ImageControl::Painted, [&painted] { ++painted; });
  QScrollBar& bar = ScrollBar(*window);
  bar.setValue(bar.maximum() / 2);
  const bool shown = WaitFor([&] { return painted > 0; });
  QObject::disconnect(counting);
  if (!shown || picture.image().size() != QSize(kWidth, kHeight)) {
    *error = "the middle of the diagram was not painted";
    return nullptr;
  }
  QApplication::processEvents();
  return window;
}

// A contact to press: the middle of its box in the picture's coordinates.
struct Contact {
  QPoint at;
  int entry = -1;
};

// The two contacts nearest the middle of the picture, wholly inside it and
// in different rungs. Found in a window set up as every other, once: each
// shows the same picture.
bool FindContacts(TFrmMain& window, Contact* first, Contact* second) {
  const ladder::LadderView& ladder = window.ladder();
  const ladder::Listing& listing = *ladder.listing();
  const int top = window.model().position() * ladder::kScrollStep;
  const int middle = top + kHeight / 2;
  struct Found {
    int distance;
    int rung;
    Contact contact;
  };
  std::vector<Found> found;
  int rung = -1;
  for (size_t e = 0; e < listing.size(); ++e) {
    const std::string_view line = listing.line(e);
    if (line.starts_with("SOR")) rung = static_cast<int>(e);
    if (!line.starts_with("XIC ") && !line.starts_with("XIO ")) continue;
    const ladder::ElementBox box = ladder.table()[e];
    if (box.top < top || box.bottom >= top + kHeight || box.left < 0 ||
        box.right >= kWidth || box.left > box.right) {
      continue;
    }
    found.push_back(
        {std::abs((box.top + box.bottom) / 2 - middle),
         rung,
         {QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2 - top),
          static_cast<int>(e)}});
  }
  std::stable_sort(
      found.begin(), found.end(),
      [](const Found& a, const Found& b) { return a.distance < b.distance; });
  if (found.empty()) return false;
  *first = found.front().contact;
  for (const Found& other : found) {
    if (other.rung != found.front().rung) {
      *second = other.contact;
      return true;
    }
  }
  return false;
}

// Presses and lets go on `contact`, as the platform delivers a click, and
// runs the event loop until the picture is painted again. The seconds it
// took, or a negative number when the press did not select the contact or
// nothing was painted.
double PressAndPaint(TFrmMain& window, const Contact& contact) {
  ImageControl& picture = Picture(window);
  int painted = 0;
  const QMetaObject::Connection counting = QObject::connect(
      &picture, &ImageControl::Painted, [&painted] { ++painted; });
  const auto start = std::chrono::steady_clock::now();
  QTest::mousePress(&picture, Qt::LeftButton, Qt::NoModifier, contact.at);
  QTest::mouseRelease(&picture, Qt::LeftButton, Qt::NoModifier, contact.at);
  while (painted == 0 &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    QApplication::processEvents();
  }
  const auto end = std::chrono::steady_clock::now();
  QObject::disconnect(counting);
  if (painted == 0 || window.ladder().selection().first != contact.entry) {
    return -1;
  }
  return std::chrono::duration<double>(end - start).count();
}

// The window later presses are made in, pressed once on `first`.
struct Pressed {
  std::unique_ptr<TFrmMain> window;
  Contact first;   // where a first press presses
  Contact second;  // in another rung
  int presses = 0;
};

Pressed* GetPressed(std::string* error) {
  static Pressed* pressed = nullptr;
  if (pressed) return pressed;
  auto made = std::make_unique<Pressed>();
  made->window = OpenAtTheMiddle(error);
  if (!made->window) return nullptr;
  if (!FindContacts(*made->window, &made->first, &made->second)) {
    *error = "no two contacts in two rungs in the picture of the middle";
    return nullptr;
  }
  if (PressAndPaint(*made->window, made->first) < 0) {
    *error = "a press on a contact did not select it and paint";
    return nullptr;
  }
  pressed = made.release();
  return pressed;
}

// The first press in a window just opened: a new window for every press,
// set up untimed; the press alone is timed, by the clock.
void BM_WindowFirstPress10MMiddle(benchmark::State& state) {
  std::string error;
  const Pressed* later = GetPressed(&error);
  if (!later) return state.SkipWithError(error.c_str());
  for (auto _ : state) {
    std::unique_ptr<TFrmMain> window = OpenAtTheMiddle(&error);
    if (!window) return state.SkipWithError(error.c_str());
    const double seconds = PressAndPaint(*window, later->first);
    if (seconds < 0) {
      return state.SkipWithError("a first press did not select and paint");
    }
    state.SetIterationTime(seconds);
  }
}

// A later press, timed alike: from one contact to the other in turn, so
// that every press moves the marks and changes the status bar's texts, as
// a user's later presses do (a press where the selection already is
// changes no text).
void BM_WindowPress10MMiddle(benchmark::State& state) {
  std::string error;
  Pressed* later = GetPressed(&error);
  if (!later) return state.SkipWithError(error.c_str());
  for (auto _ : state) {
    const double seconds = PressAndPaint(
        *later->window, ++later->presses % 2 ? later->second : later->first);
    if (seconds < 0) {
      return state.SkipWithError("a later press did not select and paint");
    }
    state.SetIterationTime(seconds);
  }
}

// An L5K project of 10,000 routines in 100 programs, a rung each.
const std::string& ProjectOf10kRoutines() {
  static const std::string* const text = [] {
    auto* out = new std::string("IE_VER := 2.25;\nCONTROLLER Plant ()\n");
    for (int p = 0; p < 100; ++p) {
      *out += "PROGRAM P" + std::to_string(p) + " ()\n";
      for (int r = 0; r < 100; ++r) {
        const std::string n = std::to_string(p * 100 + r);
        *out += "ROUTINE R" + n + "\nN: XIC(In" + n + ")JSR(R" + n +
                ",0)OTE(Out" + n + ");\nEND_ROUTINE\n";
      }
      *out += "END_PROGRAM\n";
    }
    *out += "END_CONTROLLER\n";
    return out;
  }();
  return *text;
}

// The first picture of that project: the export read into its listing,
// laid out and drawn on a picture of the window's size.
void BM_FirstPicture10kRoutines(benchmark::State& state) {
  for (auto _ : state) {
    exports::Program program =
        exports::ReadProgram(ProjectOf10kRoutines(), "Plant.L5K");
    const ladder::Listing listing = exports::TakeListing(program);
    ladder::LadderView view;
    view.SetListing(&listing);
    raster::ImageCanvas canvas(kWidth, kHeight);
    view.DrawListing(canvas);
    benchmark::DoNotOptimize(canvas.image().constBits());
  }
}

// What the project tree adds: its routines found and listed in the dock.
void BM_ProjectTree10kRoutines(benchmark::State& state) {
  exports::Program program =
      exports::ReadProgram(ProjectOf10kRoutines(), "Plant.L5K");
  const ladder::Listing listing = exports::TakeListing(program);
  rungwise::ProjectTree tree;
  for (auto _ : state) {
    tree.Show(QStringLiteral("Plant.L5K"),
              exports::OutlineOf(program, listing));
    benchmark::DoNotOptimize(tree.outline().data());
  }
  state.counters["routines"] = static_cast<double>(tree.outline().size());
}

// The real window on that project, from its making to its first picture
// painted: ladderview, whose tree is filled once that picture shows, and
// the basic program, which has no tree. The tree done after it is timed
// too, as the wait it adds before the next event.
void WindowFirstPicture10kRoutines(benchmark::State& state, Edition edition) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("rungwise-tree-bench-" + std::to_string(getpid()) + ".L5K");
  std::ofstream(file) << ProjectOf10kRoutines();
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<TFrmMain>(
        edition, QString::fromStdString(file.string()));
    auto* image = window->findChild<ImageControl*>(QStringLiteral("Image1"));
    bool painted = false;
    double seconds = 0;
    QObject::connect(image, &ImageControl::Painted, [&] {
      if (!painted) seconds = clock.nsecsElapsed() / 1e9;
      painted = true;
    });
    window->resize(kWidth / 2, kHeight / 2);
    window->show();
    if (!QTest::qWaitFor([&] { return painted; }, kMostWaitMs)) {
      state.SkipWithError("no picture was painted");
      break;
    }
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(file);
}
void BM_WindowFirstPicture10kRoutinesTree(benchmark::State& state) {
  WindowFirstPicture10kRoutines(state, Edition::kFull);
}
void BM_WindowFirstPicture10kRoutinesNoTree(benchmark::State& state) {
  WindowFirstPicture10kRoutines(state, Edition::kBasic);
}

BENCHMARK(BM_FirstPicture10kRoutines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectTree10kRoutines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFirstPicture10kRoutinesTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_WindowFirstPicture10kRoutinesNoTree)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(BM_WindowFirstPress10MMiddle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_WindowPress10MMiddle)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, as the window tests run, unless another platform is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  {
    QApplication app(qt_argc, qt_argv);
    raster::InstallFontSubstitutions();
    rungwise::InstallFlatLook();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    WriteListing();
    ResultsReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    PrintTimeTarget(results,
                    "S3 in the real window, first press in a new window / "
                    "later press, 10M lines",
                    "BM_WindowFirstPress10MMiddle", "BM_WindowPress10MMiddle",
                    1.5, /*measured_by_hand=*/true);
    PrintTimeTarget(results,
                    "T2 first picture in the real window of an export of "
                    "10,000 routines, ladderview with its tree / without",
                    "BM_WindowFirstPicture10kRoutinesTree",
                    "BM_WindowFirstPicture10kRoutinesNoTree", 1.1,
                    /*measured_by_hand=*/true);
    PrintTimeTarget(results,
                    "T2's tree itself, filled after the first picture / the "
                    "export read, laid out and drawn",
                    "BM_ProjectTree10kRoutines", "BM_FirstPicture10kRoutines",
                    std::nullopt);
    RemoveListing();
  }
  benchmark::Shutdown();
  return 0;
}
