// Benchmarks of the ladder at a 1920 x 1080 picture: redraws, presses, the
// load and first pass of a long listing, and the memory held for it and for
// deeply nested listings. Every target compares two benchmarks of the same
// run; the summary printed last gives one line per target with its ratio.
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
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "ladder/window_model.h"
#include "ladder/window_services.h"
#include "raster/font_map.h"
#include "raster/image_canvas.h"
#include "tests/support/overlap_check.h"
#include "tests/support/random_listing.h"

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::ResultsReporter;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

constexpr size_t kShortLines = 2001;
constexpr size_t kLongLines = 500000;
constexpr size_t kSmallLines = 100;
// Two listings of about the same length for the cost of making room: one
// that fits the fixed layout (the example's rung over and over, short tags)
// and one of real-length tags and blocks of many operands.
constexpr size_t kFittingLines = 200000;
constexpr size_t kRealLines = 200001;
// For P4 on a listing that fits.
constexpr size_t kFittingLongLines = 500001;

// The example's rung, `lines` lines of it, with the tags varied.
std::string FittingListing(size_t lines) {
  std::string text;
  size_t made = 0;
  for (int rung = 0; made < lines; ++rung, made += 9) {
    const std::string a =
        std::to_string(rung % 64) + "." + std::to_string(rung % 8);
    text += "SOR\nBST\nXIC I" + a + "\nNXB\nXIC Q" + a + "\nBND\nXIO M" + a +
            "\nOTE Q" + a + "\nEOR\n";
  }
  return text + "END\n";
}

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
    bool real_length;
  } kListings[] = {{kShortLines, 2001, false}, {kLongLines, 500000, false},
                   {kSmallLines, 100, false},  {kFittingLines, 0, false},
                   {kRealLines, 200001, true}, {kFittingLongLines, 0, false}};
  for (const auto& [lines, key, real_length] : kListings) {
    const std::string text =
        lines == kFittingLines || lines == kFittingLongLines
            ? FittingListing(lines)
            : rungwise::testing::RandomListing(key,
                                               {.lines = lines,
                                                .well_formed = true,
                                                .end_mark = true,
                                                .real_length = real_length});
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

// Branch groups nested in the lower rows of one rung, `depth` deep.
constexpr int kNestedDepths[] = {50000, 100000};

std::map<int, ListingFile>& NestedFiles() {
  static auto* const files = new std::map<int, ListingFile>();
  return *files;
}

void WriteNestedListingFiles() {
  for (const int depth : kNestedDepths) {
    std::string text = "SOR\n";
    for (int i = 0; i < depth; ++i) text += "BST\nXIC A\nNXB\n";
    text += "XIC B\n";
    for (int i = 0; i < depth; ++i) text += "BND\n";
    text += "OTE Q\nEOR\nEND\n";
    ListingFile file;
    file.path = (FileDirectory() / ("nested-" + std::to_string(depth) + ".txt"))
                    .string();
    std::ofstream(file.path, std::ios::binary) << text;
    file.bytes = text.size();
    file.lines = ladder::Listing::FromBytes(text).size();
    NestedFiles()[depth] = file;
  }
}

void RemoveListingFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(FileDirectory(), ignored);
}

const ListingFile& File(size_t lines) { return Files().at(lines); }

// The first pass of `shown` over `listing`, drawn on a new picture.
void FirstPass(const ladder::Listing& listing, ladder::LadderView* shown) {
  shown->SetListing(&listing);
  raster::ImageCanvas canvas(kWidth, kHeight);
  shown->DrawListing(canvas, 0);
  benchmark::DoNotOptimize(canvas.image().constBits());
}

// One first pass with text before any benchmark, so that Qt's font
// database and glyph caches are set up and no benchmark counts them.
void WarmUpText() {
  const ladder::Listing listing = ladder::LoadListing(File(kSmallLines).path);
  ladder::LadderView shown;
  FirstPass(listing, &shown);
}

// The window of a press: each redraw draws on a new canvas; the texts are
// kept as a window would.
class RedrawingServices : public ladder::WindowServices {
 public:
  int redraws() const { return redraws_; }

  ladder::Canvas& NewPicture() override {
    if (canvas_) benchmark::DoNotOptimize(canvas_->image().constBits());
    canvas_ = std::make_unique<raster::ImageCanvas>(kWidth, kHeight);
    ++redraws_;
    return *canvas_;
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
  std::unique_ptr<raster::ImageCanvas> canvas_;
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
                 const ladder::Listing& listing, int scroll, int* x, int* y,
                 int across = 0) {
  const int top = scroll * ladder::kScrollStep;
  const int left = across * ladder::kScrollStep;
  const int middle = top + kHeight / 2;
  int best = -1;
  int best_distance = 0;
  const int count = std::min<int>(shown.count(), listing.size());
  for (int e = 0; e < count; ++e) {
    const std::string_view line = listing.line(e);
    if (!line.starts_with("XIC ") && !line.starts_with("XIO ")) continue;
    const ladder::ElementBox& box = shown.table()[e];
    if (box.top < top || box.bottom >= top + kHeight || box.left < left ||
        box.right >= left + kWidth || box.left > box.right) {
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

// kMiddleBoth: the middle down and across.
enum class Where { kTop, kMiddle, kMiddleBoth };

// A listing shown in a window after its first pass at the picture, scrolled
// to `where`, with the diagram point of a press on a contact in the picture.
struct Shown {
  ladder::Listing listing;
  std::unique_ptr<RedrawingServices> services;
  std::unique_ptr<ladder::WindowModel> model;
  ladder::LadderView* ladder = nullptr;  // the model's
  int scroll = 0;
  int across = 0;
  int press_x = 0;
  int press_y = 0;
};

std::map<std::string, std::unique_ptr<Shown>>& ShownCache() {
  static auto* const cache = new std::map<std::string, std::unique_ptr<Shown>>;
  return *cache;
}

// Set up once per key and kept for the benchmark's later calls, so that
// only the first call pays for loading and laying out. Null, with the
// benchmark skipped, when the listing has no contact to press in the
// picture.
Shown* GetShown(benchmark::State& state, const std::string& key, size_t lines,
                Where where) {
  std::unique_ptr<Shown>& cached = ShownCache()[key];
  if (cached) return cached.get();
  auto shown = std::make_unique<Shown>();
  shown->listing = ladder::LoadListing(File(lines).path);
  shown->services = std::make_unique<RedrawingServices>();
  shown->model = std::make_unique<ladder::WindowModel>(
      shown->services.get(), /*caption_follows_selection=*/true);
  shown->ladder = &shown->model->ladder();
  shown->model->SetListing(&shown->listing);
  shown->model->Redraw();
  if (where != Where::kTop) {
    shown->model->ScrollTo(shown->model->range().maximum / 2);
  }
  if (where == Where::kMiddleBoth) {
    shown->model->ScrollAcrossTo(shown->model->across_range().maximum / 2);
  }
  shown->scroll = shown->model->position();
  shown->across = shown->model->across();
  if (!FindContact(*shown->ladder, shown->listing, shown->scroll,
                   &shown->press_x, &shown->press_y, shown->across)) {
    ShownCache().erase(key);
    state.SkipWithError(("no contact in the picture of " + key).c_str());
    return nullptr;
  }
  cached = std::move(shown);
  return cached.get();
}

void DrawLoop(benchmark::State& state, Shown& shown) {
  for (auto _ : state) {
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown.ladder->DrawListing(canvas, shown.scroll, shown.across);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

void PressLoop(benchmark::State& state, Shown& shown) {
  const int redraws = shown.services->redraws();
  for (auto _ : state) {
    shown.model->SelectAt(ladder::MouseButton::kLeft,
                          shown.press_x - shown.across * ladder::kScrollStep,
                          shown.press_y - shown.scroll * ladder::kScrollStep);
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
  Shown* shown = GetShown(state, "2001 selected", kShortLines, Where::kTop);
  if (!shown) return;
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
  Shown* shown = GetShown(state, "2001 selected", kShortLines, Where::kTop);
  if (!shown) return;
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
  Shown* shown = GetShown(state, "500000 middle", kLongLines, Where::kMiddle);
  if (!shown) return;
  state.counters["scroll"] = shown->scroll;
  DrawLoop(state, *shown);
}

void BM_Redraw100(benchmark::State& state) {
  Shown* shown = GetShown(state, "100 top", kSmallLines, Where::kTop);
  if (!shown) return;
  DrawLoop(state, *shown);
}

void BM_Press500000Middle(benchmark::State& state) {
  Shown* shown =
      GetShown(state, "500000 middle, window", kLongLines, Where::kMiddle);
  if (!shown) return;
  PressLoop(state, *shown);
}

void BM_Press100(benchmark::State& state) {
  Shown* shown = GetShown(state, "100 top, window", kSmallLines, Where::kTop);
  if (!shown) return;
  PressLoop(state, *shown);
}

// Loading the file at `path` and the first pass of a fresh LadderView on a
// new picture. With `must_fit`, skipped unless every pass fit the fixed
// layout.
void LoadFirstPass(benchmark::State& state, const std::string& path,
                   bool must_fit) {
  bool fits = true;
  for (auto _ : state) {
    const ladder::Listing listing = ladder::LoadListing(path);
    ladder::LadderView shown;
    FirstPass(listing, &shown);
    if (must_fit) fits = fits && shown.fits();
    benchmark::ClobberMemory();
  }
  if (!fits) state.SkipWithError("it does not fit");
}

void BM_LoadFirstPass500000(benchmark::State& state) {
  LoadFirstPass(state, File(kLongLines).path, /*must_fit=*/false);
}

// Scrolling and pressing on a program of real-length tags, whose diagram
// made room, against the same on one that fits the fixed layout.
void BM_RedrawFittingMiddle(benchmark::State& state) {
  Shown* shown =
      GetShown(state, "fitting middle", kFittingLines, Where::kMiddle);
  if (!shown) return;
  if (!shown->ladder->fits()) return state.SkipWithError("it does not fit");
  DrawLoop(state, *shown);
}

void BM_RedrawRealMiddle(benchmark::State& state) {
  Shown* shown = GetShown(state, "real middle", kRealLines, Where::kMiddleBoth);
  if (!shown) return;
  if (shown->ladder->fits()) return state.SkipWithError("it fits");
  state.counters["across"] = shown->across;
  DrawLoop(state, *shown);
}

void BM_PressFittingMiddle(benchmark::State& state) {
  Shown* shown =
      GetShown(state, "fitting middle", kFittingLines, Where::kMiddle);
  if (!shown) return;
  PressLoop(state, *shown);
}

void BM_PressRealMiddle(benchmark::State& state) {
  Shown* shown = GetShown(state, "real middle", kRealLines, Where::kMiddleBoth);
  if (!shown) return;
  PressLoop(state, *shown);
}

// The same for a listing that fits the fixed layout.
void BM_LoadFirstPassFitting500000(benchmark::State& state) {
  LoadFirstPass(state, File(kFittingLongLines).path, /*must_fit=*/true);
}

void ReadLines(benchmark::State& state, const std::string& path) {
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

// Reading the same file into lines with the standard library alone.
void BM_ReadLines500000(benchmark::State& state) {
  ReadLines(state, File(kLongLines).path);
}

void BM_ReadLinesFitting500000(benchmark::State& state) {
  ReadLines(state, File(kFittingLongLines).path);
}

// How much a reading grew from `before` to `after`; 0 when it shrank.
size_t Growth(size_t before, size_t after) {
  return after > before ? after - before : 0;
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
    ladder::LadderView shown;
    FirstPass(listing, &shown);
    const size_t objects = sizeof(listing) + sizeof(shown);
    held = std::max(held, shown.MemoryUsed() + objects);
    listing_bytes = listing.MemoryUsed();
    table_bytes = shown.table().capacity() * sizeof(ladder::ElementBox);
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading after = rungwise::bench::ReadMemory();
    resident_growth = std::max(
        resident_growth, Growth(before.resident_bytes, after.resident_bytes));
    heap_growth =
        std::max(heap_growth, Growth(before.heap_bytes, after.heap_bytes));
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

// The memory held for a listing of groups nested `depth` deep after its
// first pass, and the resident set's growth as a cross-check.
void MeasureNested(benchmark::State& state, int depth) {
  const ListingFile& file = NestedFiles().at(depth);
  size_t held = 0;
  size_t resident_growth = 0;
  for (auto _ : state) {
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading before = rungwise::bench::ReadMemory();
    ladder::Listing listing = ladder::LoadListing(file.path);
    ladder::LadderView shown;
    FirstPass(listing, &shown);
    held = std::max(held, shown.MemoryUsed() + sizeof(listing) + sizeof(shown));
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading after = rungwise::bench::ReadMemory();
    resident_growth = std::max(
        resident_growth, Growth(before.resident_bytes, after.resident_bytes));
  }
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["rss_growth_bytes"] = static_cast<double>(resident_growth);
}

void BM_MemoryNested50000(benchmark::State& state) {
  MeasureNested(state, 50000);
}
void BM_MemoryNested100000(benchmark::State& state) {
  MeasureNested(state, 100000);
}

BENCHMARK(BM_WhiteBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw2001Selected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw2001SelectedOneCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw500000Middle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press500000Middle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawFittingMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawRealMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressFittingMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressRealMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPass500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesFitting500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPassFitting500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoryNested50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoryNested100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Twice the nesting must hold twice the memory, not four times: the ratio
// of the bytes held for 100000 and 50000 nested groups, with each one's
// bytes held over its file size.
void PrintNestedMemoryTarget(const ResultsReporter& results, double limit) {
  const char kLabel[] =
      "M2 memory held for 100000 nested groups / for 50000 nested groups";
  const BenchResult* deep = results.Find("BM_MemoryNested100000");
  const BenchResult* half = results.Find("BM_MemoryNested50000");
  if (!deep || !half || Counter(*half, "held_bytes") <= 0) {
    std::printf("%s: not measured in this run\n", kLabel);
    return;
  }
  const auto part = [](const BenchResult& m) {
    const double held = Counter(m, "held_bytes");
    const double file = Counter(m, "file_bytes");
    const double rss = Counter(m, "rss_growth_bytes");
    return Mebibytes(held) + " (" + Ratio(file > 0 ? held / file : 0) +
           " of the file, RSS growth " + Mebibytes(rss) + ")";
  };
  const double ratio =
      Counter(*deep, "held_bytes") / Counter(*half, "held_bytes");
  std::printf("%s: %s (target <= %g) %s; held %s vs %s\n", kLabel,
              Ratio(ratio).c_str(), limit, ratio <= limit ? "met" : "MISSED",
              part(*deep).c_str(), part(*half).c_str());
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

// Not timed: how many texts of a generated program are covered, crossed or
// past the rail in the fixed picture and once room is made, by the tests'
// overlap check of the recorded operations.
void PrintOverlapShare(const char* label, const ladder::Listing& listing) {
  std::vector<ladder::ElementBox> table(listing.size());
  ladder::RecordingCanvas fixed(ladder::kRightRail + 2, kHeight);
  fixed.SetPenWidth(2);
  fixed.SetPenColor(ladder::kRed);
  for (const int x : {ladder::kLeftRail, ladder::kRightRail}) {
    fixed.MoveTo(x, 0);
    fixed.LineTo(x, kHeight);
  }
  ladder::LayoutPass::PrepareCanvas(fixed);
  ladder::LayoutPass pass(listing, &table);
  pass.Run(fixed, 0, listing.size());
  const auto before = rungwise::testing::FindOverlaps(fixed.ops());

  ladder::LadderView shown;
  shown.SetListing(&listing);
  const ladder::DiagramSize size = shown.Size();
  ladder::RecordingCanvas whole(size.width, size.height);
  shown.DrawListing(whole);
  const auto after = rungwise::testing::FindOverlaps(whole.ops());
  const auto share = [](const rungwise::testing::Overlaps& o) {
    return 100.0 * o.covered / std::max(1, o.texts);
  };
  std::printf(
      "\nNot a target: texts covered in %s (%zu lines, %d texts): fixed "
      "layout %d (%.1f%%), room made %d (%.1f%%); the whole diagram %d x %d",
      label, listing.size(), after.texts, before.covered, share(before),
      after.covered, share(after), size.width, size.height);
}

void PrintSummary(const ResultsReporter& results) {
  std::printf("\nListings:");
  for (const auto& [lines, file] : Files()) {
    std::printf(" %zu lines asked (%zu made, %s);", lines, file.lines,
                Size(static_cast<double>(file.bytes)).c_str());
  }
  for (const auto& [depth, file] : NestedFiles()) {
    std::printf(" %d nested groups (%zu lines, %s);", depth, file.lines,
                Size(static_cast<double>(file.bytes)).c_str());
  }
  PrintMemoryParts(results);
  PrintDiagnostics(results);
  PrintOverlapShare("a real-length program",
                    ladder::Listing::FromBytes(rungwise::testing::RandomListing(
                        7, {.lines = 20000, .real_length = true})));
  PrintOverlapShare("the short-tag program of P4",
                    ladder::Listing::FromBytes(
                        rungwise::testing::RandomListing(7, {.lines = 20000})));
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
  PrintTimeTarget(results,
                  "P4f load + first pass of 500000 lines that fit / ifstream + "
                  "getline",
                  "BM_LoadFirstPassFitting500000", "BM_ReadLinesFitting500000",
                  4);
  PrintMemoryTarget(results, 4);
  PrintNestedMemoryTarget(results, 2.2);
  PrintTimeTarget(
      results,
      "R1 press, real-length 200000 lines / fitting 200000 lines, middle",
      "BM_PressRealMiddle", "BM_PressFittingMiddle", 2);
  PrintTimeTarget(
      results,
      "R2 redraw (scroll), real-length 200000 lines / fitting 200000 lines, "
      "middle",
      "BM_RedrawRealMiddle", "BM_RedrawFittingMiddle", 2);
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
      WriteNestedListingFiles();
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
