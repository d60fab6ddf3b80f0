// Benchmarks of the ladder at a 1920 x 1080 picture: redraws, presses, the
// load and first pass of a long listing, and the memory it holds. Every
// target compares two benchmarks of the same run; the summary printed last
// gives one line per target with its ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/process_memory.h"
#include "bench/results_reporter.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/window_services.h"
#include "raster/font_map.h"
#include "raster/image_canvas.h"
#include "tests/support/random_listing.h"

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::ResultsReporter;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

constexpr size_t kShortLines = 2001;
constexpr size_t kLongLines = 500000;
constexpr size_t kSmallLines = 100;

// A generated listing written to a file.
struct ListingFile {
  std::string path;
  size_t bytes = 0;
  size_t lines = 0;  // as the listing counts them
};

std::map<size_t, ListingFile>& Files() {
  static auto* const files = new std::map<size_t, ListingFile>();
  return *files;
}

std::filesystem::path& FileDirectory() {
  static auto* const directory = new std::filesystem::path();
  return *directory;
}

// Writes the listings once, with fixed keys, into a fresh directory.
void WriteListingFiles() {
  FileDirectory() = std::filesystem::temp_directory_path() /
                    ("rungwise-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(FileDirectory());
  const struct {
    size_t lines;
    uint64_t key;
  } kListings[] = {
      {kShortLines, 2001}, {kLongLines, 500000}, {kSmallLines, 100}};
  for (const auto& [lines, key] : kListings) {
    const std::string text = rungwise::testing::RandomListing(
        key, {.lines = lines, .well_formed = true, .end_mark = true});
    ListingFile file;
    file.path =
        (FileDirectory() / ("listing-" + std::to_string(lines) + ".txt"))
            .string();
    std::ofstream(file.path, std::ios::binary) << text;
    file.bytes = text.size();
    file.lines = ladder::Listing::FromBytes(text).size();
    Files()[lines] = file;
  }
}

void RemoveListingFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(FileDirectory(), ignored);
}

const ListingFile& File(size_t lines) { return Files().at(lines); }

// One first pass with text before any benchmark, so that Qt's font
// database and glyph caches are set up and no benchmark counts them.
void WarmUpText() {
  const ladder::Listing listing = ladder::LoadListing(File(kSmallLines).path);
  ladder::LadderView shown(nullptr);
  shown.SetListing(&listing);
  raster::ImageCanvas canvas(kWidth, kHeight);
  shown.DrawListing(canvas, 0);
}

// The window of a press: its redraw draws the ladder again on a new canvas
// at the window's scroll; the texts are kept as a window would.
class RedrawingServices : public ladder::WindowServices {
 public:
  void Attach(ladder::LadderView* ladder, int scroll) {
    ladder_ = ladder;
    scroll_ = scroll;
  }
  int redraws() const { return redraws_; }

  void Redraw() override {
    raster::ImageCanvas canvas(kWidth, kHeight);
    ladder_->DrawListing(canvas, scroll_);
    benchmark::DoNotOptimize(canvas.image().constBits());
    ++redraws_;
  }
  void SetRange(int maximum, int minimum, int large_change) override {
    maximum_ = maximum;
    minimum_ = minimum;
    large_change_ = large_change;
  }
  void SetCaption(std::string_view utf8) override { caption_.assign(utf8); }
  void SetPanelText(int panel, std::string_view utf8) override {
    if (panel >= 0 && panel < 2) panels_[panel].assign(utf8);
  }

 private:
  ladder::LadderView* ladder_ = nullptr;
  int scroll_ = 0;
  int redraws_ = 0;
  int maximum_ = 0;
  int minimum_ = 0;
  int large_change_ = 1;
  std::string caption_;
  std::string panels_[2];
};

// The middle of the box of the contact nearest the middle of the picture at
// `scroll`, wholly inside the picture. False when there is none.
bool FindContact(const ladder::LadderView& shown,
                 const ladder::Listing& listing, int scroll, int* x, int* y) {
  const int top = scroll * ladder::kScrollStep;
  const int middle = top + kHeight / 2;
  int best = -1;
  int best_distance = 0;
  const int count = std::min<int>(shown.count(), listing.size());
  for (int e = 0; e < count; ++e) {
    const std::string_view line = listing.line(e);
    if (!line.starts_with("XIC ") && !line.starts_with("XIO ")) continue;
    const ladder::ElementBox& box = shown.table()[e];
    if (box.top < top || box.bottom >= top + kHeight || box.left < 0 ||
        box.right >= kWidth || box.left > box.right) {
      continue;
    }
    const int distance = std::abs((box.top + box.bottom) / 2 - middle);
    if (best < 0 || distance < best_distance) {
      best = e;
      best_distance = distance;
    }
  }
  if (best < 0) return false;
  const ladder::ElementBox& box = shown.table()[best];
  *x = (box.left + box.right) / 2;
  *y = (box.top + box.bottom) / 2;
  return true;
}

enum class Where { kTop, kMiddle };

// A listing shown in a LadderView after its first pass at the picture, scrolled
// to `where`, with the point of a press on a contact in the picture.
struct Shown {
  ladder::Listing listing;
  std::unique_ptr<RedrawingServices> services;  // null: no window
  std::unique_ptr<ladder::LadderView> ladder;
  int scroll = 0;
  int press_x = 0;
  int press_y = 0;
};

std::map<std::string, std::unique_ptr<Shown>>& ShownCache() {
  static auto* const cache = new std::map<std::string, std::unique_ptr<Shown>>;
  return *cache;
}

// Set up once per key and kept for the benchmark's later calls, so that
// only the first call pays for loading and laying out. Null, with
// `*error` set, when the listing has no contact to press in the picture.
Shown* GetShown(const std::string& key, size_t lines, Where where,
                bool with_window, std::string* error) {
  std::unique_ptr<Shown>& cached = ShownCache()[key];
  if (cached) return cached.get();
  auto shown = std::make_unique<Shown>();
  shown->listing = ladder::LoadListing(File(lines).path);
  if (with_window) shown->services = std::make_unique<RedrawingServices>();
  shown->ladder = std::make_unique<ladder::LadderView>(shown->services.get());
  shown->ladder->SetListing(&shown->listing);
  {
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown->ladder->DrawListing(canvas, 0);
  }
  if (where == Where::kMiddle) {
    shown->scroll = shown->ladder->last_range().maximum / 2;
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown->ladder->DrawListing(canvas, shown->scroll);
  }
  if (shown->services) {
    shown->services->Attach(shown->ladder.get(), shown->scroll);
  }
  if (!FindContact(*shown->ladder, shown->listing, shown->scroll,
                   &shown->press_x, &shown->press_y)) {
    *error = "no contact in the picture of " + key;
    ShownCache().erase(key);
    return nullptr;
  }
  cached = std::move(shown);
  return cached.get();
}

void DrawLoop(benchmark::State& state, Shown& shown) {
  for (auto _ : state) {
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown.ladder->DrawListing(canvas, shown.scroll);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

void PressLoop(benchmark::State& state, Shown& shown) {
  const int redraws = shown.services->redraws();
  for (auto _ : state) {
    shown.ladder->SelectAt(ladder::MouseButton::kLeft, shown.press_x,
                           shown.press_y);
    benchmark::ClobberMemory();
  }
  if (shown.services->redraws() == redraws) {
    return state.SkipWithError("the press hit nothing");
  }
  const ladder::Selection hit = shown.ladder->selection();
  state.SetLabel("hit " + std::to_string(hit.first) + ".." +
                 std::to_string(hit.last) + ": " +
                 std::string(shown.listing.line(hit.first)));
  state.counters["scroll"] = shown.scroll;
}

// Creating and filling the white picture alone: the cost any redraw has.
void BM_WhiteBitmap(benchmark::State& state) {
  for (auto _ : state) {
    raster::ImageCanvas canvas(kWidth, kHeight);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

// A redraw at scroll 0 with an element selected, so the marks are drawn.
void BM_Redraw2001Selected(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("2001 selected", kShortLines, Where::kTop,
                          /*with_window=*/false, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  if (shown->ladder->HitTest(shown->press_x, shown->press_y, shown->press_x,
                             shown->press_y) < 0) {
    return state.SkipWithError("the selection hit nothing");
  }
  DrawLoop(state, *shown);
}

// Not a target: the same redraw on one canvas emptied with Fill, whose text
// layouts stay cached between redraws, to show what the canvas's own
// creation and text shaping cost in the redraw above.
void BM_Redraw2001SelectedOneCanvas(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("2001 selected", kShortLines, Where::kTop,
                          /*with_window=*/false, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  if (shown->ladder->HitTest(shown->press_x, shown->press_y, shown->press_x,
                             shown->press_y) < 0) {
    return state.SkipWithError("the selection hit nothing");
  }
  raster::ImageCanvas canvas(kWidth, kHeight);
  for (auto _ : state) {
    canvas.Fill(ladder::kWhite);
    shown->ladder->DrawListing(canvas, shown->scroll);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

void BM_Redraw500000Middle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("500000 middle", kLongLines, Where::kMiddle,
                          /*with_window=*/false, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  state.counters["scroll"] = shown->scroll;
  DrawLoop(state, *shown);
}

void BM_Redraw100(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("100 top", kSmallLines, Where::kTop,
                          /*with_window=*/false, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  DrawLoop(state, *shown);
}

void BM_Press500000Middle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("500000 middle, window", kLongLines, Where::kMiddle,
                          /*with_window=*/true, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

void BM_Press100(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("100 top, window", kSmallLines, Where::kTop,
                          /*with_window=*/true, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

// Loading the file and the first pass of a fresh LadderView on a new picture.
void BM_LoadFirstPass500000(benchmark::State& state) {
  const std::string& path = File(kLongLines).path;
  for (auto _ : state) {
    const ladder::Listing listing = ladder::LoadListing(path);
    ladder::LadderView shown(nullptr);
    shown.SetListing(&listing);
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown.DrawListing(canvas, 0);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

// Reading the same file into lines with the standard library alone.
void BM_ReadLines500000(benchmark::State& state) {
  const std::string& path = File(kLongLines).path;
  size_t lines_read = 0;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
    lines_read = lines.size();
  }
  state.counters["lines"] = static_cast<double>(lines_read);
}

// The memory held for the long listing after its first pass, and, as
// cross-checks, how much the resident set and malloc's bytes in use grew
// across loading and the first pass. The time is not a target.
void BM_Memory500000(benchmark::State& state) {
  const ListingFile& file = File(kLongLines);
  size_t held = 0;
  size_t listing_bytes = 0;
  size_t table_bytes = 0;
  size_t held_after_press = 0;
  size_t resident_growth = 0;
  size_t heap_growth = 0;
  for (auto _ : state) {
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading before = rungwise::bench::ReadMemory();
    ladder::Listing listing = ladder::LoadListing(file.path);
    ladder::LadderView shown(nullptr);
    shown.SetListing(&listing);
    {
      raster::ImageCanvas canvas(kWidth, kHeight);
      shown.DrawListing(canvas, 0);
    }
    const size_t objects = sizeof(listing) + sizeof(shown);
    held = std::max(held, shown.MemoryUsed() + objects);
    listing_bytes = listing.MemoryUsed();
    table_bytes = 0;
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading after = rungwise::bench::ReadMemory();
    resident_growth = std::max<size_t>(
        resident_growth, after.resident_bytes > before.resident_bytes
                             ? after.resident_bytes - before.resident_bytes
                             : 0);
    heap_growth =
        std::max<size_t>(heap_growth, after.heap_bytes > before.heap_bytes
                                          ? after.heap_bytes - before.heap_bytes
                                          : 0);
    // A press builds the hit index, which the ladder holds from then on.
    int x = 0;
    int y = 0;
    if (FindContact(shown, listing, 0, &x, &y)) shown.HitTest(x, y, x, y);
    held_after_press = std::max(held_after_press, shown.MemoryUsed() + objects);
  }
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["listing_bytes"] = static_cast<double>(listing_bytes);
  state.counters["table_bytes"] = static_cast<double>(table_bytes);
  state.counters["held_after_press_bytes"] =
      static_cast<double>(held_after_press);
  state.counters["rss_growth_bytes"] = static_cast<double>(resident_growth);
  state.counters["heap_growth_bytes"] = static_cast<double>(heap_growth);
}

BENCHMARK(BM_WhiteBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw2001Selected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw2001SelectedOneCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw500000Middle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press500000Middle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPass500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory500000)->Unit(benchmark::kMillisecond)->Iterations(3);

std::string Milliseconds(double ns) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f ms", ns / 1e6);
  return text;
}

std::string Mebibytes(double bytes) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f MiB", bytes / (1024.0 * 1024.0));
  return text;
}

// Mebibytes from 1 MiB on, else kibibytes.
std::string Size(double bytes) {
  if (bytes >= 1024.0 * 1024.0) return Mebibytes(bytes);
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f KiB", bytes / 1024.0);
  return text;
}

std::string Ratio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", ratio);
  return text;
}

double Counter(const BenchResult& result, const char* name) {
  const auto it = result.counters.find(name);
  return it == result.counters.end() ? 0.0 : it->second;
}

// One summary line: the ratio of the real times of `measured` and
// `baseline`, then both times.
void PrintTimeTarget(const ResultsReporter& results, std::string_view label,
                     std::string_view measured, std::string_view baseline,
                     double limit) {
  const BenchResult* a = results.Find(measured);
  const BenchResult* b = results.Find(baseline);
  if (!a || !b || b->real_ns <= 0) {
    std::printf("%.*s: not measured in this run\n",
                static_cast<int>(label.size()), label.data());
    return;
  }
  const double ratio = a->real_ns / b->real_ns;
  std::printf("%.*s: %s (target <= %g) %s; %s vs %s (cpu %s vs %s)\n",
              static_cast<int>(label.size()), label.data(),
              Ratio(ratio).c_str(), limit, ratio <= limit ? "met" : "MISSED",
              Milliseconds(a->real_ns).c_str(),
              Milliseconds(b->real_ns).c_str(), Milliseconds(a->cpu_ns).c_str(),
              Milliseconds(b->cpu_ns).c_str());
}

void PrintMemoryTarget(const ResultsReporter& results, double limit) {
  const char kLabel[] = "M1 memory held for 500000 lines / file size";
  const BenchResult* m = results.Find("BM_Memory500000");
  if (!m) {
    std::printf("%s: not measured in this run\n", kLabel);
    return;
  }
  const auto counter = [m](const char* name) { return Counter(*m, name); };
  const double file = counter("file_bytes");
  const double held = counter("held_bytes");
  const double pressed = counter("held_after_press_bytes");
  const double rss = counter("rss_growth_bytes");
  const double heap = counter("heap_growth_bytes");
  const double ratio = file > 0 ? held / file : 0;
  std::printf(
      "%s: %s (target <= %g) %s; held %s, file %s; after a press %s (%s); "
      "RSS growth %s (%s), heap growth %s (%s)\n",
      kLabel, Ratio(ratio).c_str(), limit, ratio <= limit ? "met" : "MISSED",
      Mebibytes(held).c_str(), Mebibytes(file).c_str(),
      Mebibytes(pressed).c_str(), Ratio(pressed / file).c_str(),
      Mebibytes(rss).c_str(), Ratio(rss / file).c_str(),
      Mebibytes(heap).c_str(), Ratio(heap / file).c_str());
}

// Context for M1: what the bytes held are made of.
void PrintMemoryParts(const ResultsReporter& results) {
  const BenchResult* m = results.Find("BM_Memory500000");
  if (!m) return;
  const double file = Counter(*m, "file_bytes");
  const double held = Counter(*m, "held_bytes");
  const double listing = Counter(*m, "listing_bytes");
  const double table = Counter(*m, "table_bytes");
  if (file <= 0) return;
  std::printf(
      "\nM1 parts of the bytes held, over the file size: listing %s (%s), "
      "element box table %s (%s), layout and the rest %s (%s)",
      Mebibytes(listing).c_str(), Ratio(listing / file).c_str(),
      Mebibytes(table).c_str(), Ratio(table / file).c_str(),
      Mebibytes(held - listing - table).c_str(),
      Ratio((held - listing - table) / file).c_str());
}

// Context for P1, not a target: the redraw on one reused canvas.
void PrintDiagnostics(const ResultsReporter& results) {
  const BenchResult* one = results.Find("BM_Redraw2001SelectedOneCanvas");
  const BenchResult* white = results.Find("BM_WhiteBitmap");
  if (!one || !white || white->real_ns <= 0) return;
  std::printf(
      "\nNot a target: the P1 redraw on one canvas reused with Fill (text "
      "layouts kept) / white bitmap: %s; %s",
      Ratio(one->real_ns / white->real_ns).c_str(),
      Milliseconds(one->real_ns).c_str());
}

void PrintSummary(const ResultsReporter& results) {
  std::printf("\nListings:");
  for (const auto& [lines, file] : Files()) {
    std::printf(" %zu lines asked (%zu made, %s);", lines, file.lines,
                Size(static_cast<double>(file.bytes)).c_str());
  }
  PrintMemoryParts(results);
  PrintDiagnostics(results);
  std::printf("\nRatios of real time per iteration, picture %dx%d:\n", kWidth,
              kHeight);
  PrintTimeTarget(results, "P1 redraw 2001 lines, selected / white bitmap",
                  "BM_Redraw2001Selected", "BM_WhiteBitmap", 2);
  PrintTimeTarget(results,
                  "P2 redraw 500000 lines at the middle / redraw 100 lines",
                  "BM_Redraw500000Middle", "BM_Redraw100", 2);
  PrintTimeTarget(results,
                  "P3 press 500000 lines at the middle / press 100 lines",
                  "BM_Press500000Middle", "BM_Press100", 2);
  PrintTimeTarget(results,
                  "P4 load + first pass 500000 lines / ifstream + getline",
                  "BM_LoadFirstPass500000", "BM_ReadLines500000", 4);
  PrintMemoryTarget(results, 4);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  int exit_code = 0;
  {
    QGuiApplication app(qt_argc, qt_argv);
    raster::InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
      WriteListingFiles();
      WarmUpText();
      ResultsReporter results;
      benchmark::RunSpecifiedBenchmarks(&results);
      std::fflush(stdout);
      PrintSummary(results);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "ladder_bench: %s\n", error.what());
      exit_code = 1;
    }
    // The pictures and fonts go before the application does.
    ShownCache().clear();
    RemoveListingFiles();
    benchmark::Shutdown();
  }
  return exit_code;
}
