// Benchmarks of the ladder at a 1920 x 1080 picture: redraws, presses, the
// load and first picture of long listings, and the most memory they take. Every
// target compares two benchmarks of the same run; the summary printed last
// gives one line per target with its ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/heap_peak.h"
#include "bench/process_memory.h"
#include "bench/results_reporter.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/scaled_canvas.h"
#include "ladder/window_model.h"
#include "ladder/window_services.h"
#include "raster/font_map.h"
#include "raster/image_canvas.h"
#include "raster/picture.h"
#include "raster/text_sprites.h"
#include "tests/support/random_listing.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::PrintTimeTarget;
using rungwise::bench::Ratio;
using rungwise::bench::ResultsReporter;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

constexpr size_t kShortLines = 2001;
constexpr size_t kSmallLines = 100;
constexpr size_t kMillion = 1000000;
// Two listings of about the same length for the cost of making room: one
// that fits the fixed layout (the example's rung over and over, short tags)
// and one of real-length tags and blocks of many operands; and, for P4f, a
// longer one that fits.
constexpr size_t kFittingLines = 200000;
constexpr size_t kRealLines = 200001;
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
constexpr size_t kTenMillion = 10000000;

// A generated listing written to a file.
struct ListingFile {
  std::string path;
  size_t bytes = 0;
  size_t lines = 0;  // as the listing counts them
};

// The listings, by name: "100", "2001", "1M", "1M terse", "10M".
std::map<std::string, ListingFile>& Files() {
  static auto* const files = new std::map<std::string, ListingFile>();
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
    const char* name;
    size_t lines;
    uint64_t key;
    bool terse;
    bool real_length = false;
    bool fitting = false;
  } kListings[] = {{"100", kSmallLines, 100, false},
                   {"2001", kShortLines, 2001, false},
                   {"1M", kMillion, 1000000, false},
                   {"1M terse", kMillion, 1000001, true},
                   {"10M", kTenMillion, 10000000, false},
                   {"fitting", kFittingLines, 0, false, false, true},
                   {"real", kRealLines, 200001, false, true},
                   {"fitting long", kFittingLongLines, 0, false, false, true}};
  for (const auto& listing : kListings) {
    std::string text =
        listing.fitting
            ? FittingListing(listing.lines)
            : rungwise::testing::RandomListing(
                  listing.key, {.lines = listing.lines,
                                .well_formed = true,
                                .end_mark = true,
                                .terse = listing.terse,
                                .real_length = listing.real_length});
    ListingFile file;
    std::string name = listing.name;
    std::replace(name.begin(), name.end(), ' ', '-');
    file.path = (FileDirectory() / ("listing-" + name + ".txt")).string();
    std::ofstream(file.path, std::ios::binary) << text;
    file.bytes = text.size();
    file.lines = ladder::Listing::FromOwnedBytes(std::move(text)).size();
    Files()[listing.name] = file;
  }
}

void RemoveListingFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(FileDirectory(), ignored);
}

const ListingFile& File(const std::string& name) { return Files().at(name); }

// Each listing loaded once for the benchmarks that only show it.
const ladder::Listing& SharedListing(const std::string& name) {
  static auto* const listings =
      new std::map<std::string, std::unique_ptr<ladder::Listing>>();
  std::unique_ptr<ladder::Listing>& listing = (*listings)[name];
  if (!listing) {
    listing =
        std::make_unique<ladder::Listing>(ladder::LoadListing(File(name).path));
  }
  return *listing;
}

// One first pass with text before any benchmark, so that Qt's font
// database and glyph caches are set up and no benchmark counts them.
void WarmUpText() {
  ladder::LadderView shown;
  shown.SetListing(&SharedListing("100"));
  raster::ImageCanvas canvas(kWidth, kHeight);
  shown.DrawListing(canvas, 0);
}

// The window as the viewer has it: the listing laid out as far as each
// picture needs, the picture's bitmap kept between redraws, the texts kept.
class Window : public ladder::WindowServices {
 public:
  // `keeps_picture` off, every change is drawn on a new picture.
  explicit Window(const ladder::Listing& listing, bool keeps_picture = true)
      : model_(this, /*caption_follows_selection=*/true),
        keeps_picture_(keeps_picture) {
    model_.ladder().set_layout_on_demand(true);
    model_.SetListing(&listing);
  }
  ladder::WindowModel& model() { return model_; }
  ladder::LadderView& ladder() { return model_.ladder(); }
  const raster::Picture& picture() const { return picture_; }
  // Pictures shown: one for every redraw and every change drawn over one.
  int pictures() const { return pictures_; }
  int scroll() const { return model_.position(); }
  // Lays out the rest, as the window does while it waits, and scrolls.
  void ScrollTo(int scroll) {
    model_.ladder().LayOutMore(SIZE_MAX);
    model_.Redraw();
    model_.ScrollTo(scroll);
  }
  void Redraw() { model_.Redraw(); }
  // A press at a diagram point.
  void Press(int x, int y) {
    model_.SelectAt(ladder::MouseButton::kLeft,
                    x - model_.across() * ladder::kScrollStep,
                    y - scroll() * ladder::kScrollStep);
  }

  // Draws at `zoom` from the next redraw, as the window's zoom does.
  void set_zoom(double zoom) {
    zoom_ = zoom;
    model_.set_scrolls_across(zoom > 1.0);
  }
  ladder::Canvas& NewPicture() override {
    picture_.Clear();
    ++pictures_;
    ladder::Canvas& canvas = picture_.Canvas(kWidth, kHeight);
    benchmark::DoNotOptimize(picture_.image().constBits());
    if (zoom_ == 1.0) return canvas;
    scaled_ = std::make_unique<ladder::ScaledCanvas>(canvas, zoom_);
    return *scaled_;
  }
  ladder::Canvas* PictureDrawn() override {
    if (!keeps_picture_ || picture_.empty()) return nullptr;
    if (zoom_ != 1.0) return scaled_.get();
    return &picture_.Canvas(0, 0);
  }
  void PictureChanged() override {
    ++pictures_;
    benchmark::DoNotOptimize(picture_.image().constBits());
  }
  void SetRange(int, int, int) override {}
  void SetCaption(std::string_view utf8) override { caption_.assign(utf8); }
  void SetPanelText(int panel, std::string_view utf8) override {
    if (panel >= 0 && panel < 2) panels_[panel].assign(utf8);
  }

 private:
  double zoom_ = 1.0;
  std::unique_ptr<ladder::ScaledCanvas> scaled_;
  ladder::WindowModel model_;
  bool keeps_picture_;
  raster::Picture picture_;
  int pictures_ = 0;
  std::string caption_;
  std::string panels_[2];
};

// The height of the rung of entry `e`: its start's box, which the rung
// mark covers.
int RungHeight(const ladder::LadderView& shown, const ladder::Listing& listing,
               int e) {
  for (int line = e; line >= 0; --line) {
    if (listing.line(line).starts_with("SOR")) {
      const ladder::ElementBox rung = shown.table()[line];
      return rung.bottom - rung.top;
    }
  }
  return -1;
}

struct Contact {
  int entry = -1;
  int x = 0;  // the middle of its box
  int y = 0;
  int rung_height = 0;
};

// The contacts wholly inside the picture at `scroll`, nearest the middle of
// the picture first.
std::vector<Contact> Contacts(ladder::LadderView& shown,
                              const ladder::Listing& listing, int scroll,
                              int across = 0) {
  const int top = scroll * ladder::kScrollStep;
  const int left = across * ladder::kScrollStep;
  const int middle = top + kHeight / 2;
  // Only the entries that meet the picture, as a selection finds them.
  const ladder::Selection before = shown.selection();
  shown.HitTest(left, top, left + kWidth - 1, top + kHeight - 1);
  const ladder::Selection seen = shown.selection();
  if (before.first >= 0) shown.HitTest(-1, -1, -1, -1);
  std::vector<std::pair<int, Contact>> found;
  for (int e = std::max(seen.first, 0); e <= seen.last; ++e) {
    const std::string_view line = listing.line(e);
    if (!line.starts_with("XIC ") && !line.starts_with("XIO ")) continue;
    const ladder::ElementBox box = shown.table()[e];
    if (box.top < top || box.bottom >= top + kHeight || box.left < left ||
        box.right >= left + kWidth || box.left > box.right) {
      continue;
    }
    found.push_back({std::abs((box.top + box.bottom) / 2 - middle),
                     {e, (box.left + box.right) / 2, (box.top + box.bottom) / 2,
                      RungHeight(shown, listing, e)}});
  }
  std::stable_sort(
      found.begin(), found.end(),
      [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Contact> contacts;
  for (const auto& [distance, contact] : found) contacts.push_back(contact);
  return contacts;
}

// The middle of the box of the contact nearest the middle of the picture at
// `scroll`, wholly inside the picture. False when there is none.
bool FindContact(ladder::LadderView& shown, const ladder::Listing& listing,
                 int scroll, int* x, int* y, int across = 0) {
  const std::vector<Contact> contacts =
      Contacts(shown, listing, scroll, across);
  if (contacts.empty()) return false;
  *x = contacts.front().x;
  *y = contacts.front().y;
  return true;
}

// kMiddleBoth: the middle down and across. kPressLikeTop: from the middle
// down, the first picture with a contact in a rung as high as the one a
// press at the top presses, so that two presses differ only in the length
// of their listings (a press's marks are drawn over the picture, a tall
// rung's in longer than a short one's).
enum class Where { kTop, kMiddle, kMiddleBoth, kPressLikeTop };

// A listing shown in a window after its first picture, scrolled to
// `where` (the middle of the whole diagram), with the point of a press on a
// contact in the picture.
struct Shown {
  std::unique_ptr<Window> window;
  int press_x = 0;
  int press_y = 0;
  int rung_height = 0;  // of the contact's rung
};

std::map<std::string, std::unique_ptr<Shown>>& ShownCache() {
  static auto* const cache = new std::map<std::string, std::unique_ptr<Shown>>;
  return *cache;
}

// The scroll position of the middle of a listing's whole diagram.
int MiddleScroll(const std::string& name) {
  static auto* const middles = new std::map<std::string, int>();
  if (auto found = middles->find(name); found != middles->end()) {
    return found->second;
  }
  Window window(SharedListing(name));
  window.ladder().LayOutMore(SIZE_MAX);
  const int middle = window.ladder().RangeFor(kHeight)->maximum / 2;
  (*middles)[name] = middle;
  return middle;
}

// Set up once per key and kept for the benchmark's later calls. Null, with
// `*error` set, when the listing has no contact to press in the picture.
Shown* GetShown(const std::string& name, Where where, std::string* error) {
  const std::string key =
      name + (where == Where::kTop          ? " top"
              : where == Where::kMiddle     ? " middle"
              : where == Where::kMiddleBoth ? " middle both"
                                            : " pressed like the top of 100");
  std::unique_ptr<Shown>& cached = ShownCache()[key];
  if (cached) return cached.get();
  auto shown = std::make_unique<Shown>();
  const ladder::Listing& listing = SharedListing(name);
  shown->window = std::make_unique<Window>(listing);
  shown->window->Redraw();
  if (where != Where::kTop) shown->window->ScrollTo(MiddleScroll(name));
  if (where == Where::kMiddleBoth) {
    ladder::WindowModel& model = shown->window->model();
    model.ScrollAcrossTo(model.across_range().maximum / 2);
  }
  std::vector<Contact> contacts =
      Contacts(shown->window->ladder(), listing, shown->window->scroll(),
               shown->window->model().across());
  if (where == Where::kPressLikeTop) {
    const Shown* top = GetShown("100", Where::kTop, error);
    if (!top) return nullptr;
    const int height = top->rung_height;
    const int last = shown->window->model().range().maximum;
    for (int scroll = shown->window->scroll(); scroll <= last;
         scroll += kHeight / ladder::kScrollStep / 4) {
      shown->window->model().ScrollTo(scroll);
      contacts =
          Contacts(shown->window->ladder(), listing, shown->window->scroll());
      std::erase_if(contacts, [height](const Contact& contact) {
        return contact.rung_height != height;
      });
      if (!contacts.empty()) break;
    }
  }
  if (contacts.empty()) {
    *error = "no contact in the picture of " + key;
    ShownCache().erase(key);
    return nullptr;
  }
  shown->press_x = contacts.front().x;
  shown->press_y = contacts.front().y;
  shown->rung_height = contacts.front().rung_height;
  cached = std::move(shown);
  return cached.get();
}

// Redraws of a picture with nothing selected: a press benchmark that ran
// before on the same window leaves a selection, whose marks would count.
void RedrawLoop(benchmark::State& state, Window& window) {
  window.ladder().HitTest(-1, -1, -1, -1);
  for (auto _ : state) {
    window.Redraw();
    benchmark::ClobberMemory();
  }
  state.counters["scroll"] = window.scroll();
}

void PressLoop(benchmark::State& state, Shown& shown) {
  Window& window = *shown.window;
  const int redraws = window.pictures();
  for (auto _ : state) {
    window.Press(shown.press_x, shown.press_y);
    benchmark::ClobberMemory();
  }
  if (window.pictures() == redraws) {
    return state.SkipWithError("the press hit nothing");
  }
  const ladder::Selection hit = window.ladder().selection();
  state.SetLabel("hit " + std::to_string(hit.first) + ".." +
                 std::to_string(hit.last) + ": " +
                 std::string(window.ladder().listing()->line(hit.first)));
  state.counters["scroll"] = window.scroll();
  state.counters["rung height"] =
      RungHeight(window.ladder(), *window.ladder().listing(), hit.first);
}

// Creating and filling the white picture alone: the cost any redraw has.
void BM_WhiteBitmap(benchmark::State& state) {
  for (auto _ : state) {
    raster::ImageCanvas canvas(kWidth, kHeight);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

// A redraw at scroll 0 with an element selected, so the marks are drawn, on
// a new bitmap as every redraw once had.
void BM_Redraw2001Selected(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("2001", Where::kTop, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  ladder::LadderView& ladder = shown->window->ladder();
  if (ladder.HitTest(shown->press_x, shown->press_y, shown->press_x,
                     shown->press_y) < 0) {
    return state.SkipWithError("the selection hit nothing");
  }
  for (auto _ : state) {
    raster::ImageCanvas canvas(kWidth, kHeight);
    ladder.DrawListing(canvas, 0);
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
}

void BM_Redraw100(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("100", Where::kTop, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  RedrawLoop(state, *shown->window);
}

void BM_Redraw10MMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("10M", Where::kMiddle, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  RedrawLoop(state, *shown->window);
}

// A redraw of the middle of 10,000,000 lines at a zoom, the picture the
// same size: at 200% it shows a quarter of the diagram that 100% shows, at
// 50% four times as much.
void RedrawZoomed(benchmark::State& state, double zoom) {
  std::string error;
  Shown* shown = GetShown("10M", Where::kMiddle, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  shown->window->set_zoom(zoom);
  RedrawLoop(state, *shown->window);
  shown->window->set_zoom(1.0);
  shown->window->Redraw();
}
void BM_Redraw10MMiddleAt200(benchmark::State& state) {
  RedrawZoomed(state, 2.0);
}
void BM_Redraw10MMiddleAt50(benchmark::State& state) {
  RedrawZoomed(state, 0.5);
}

// Texts drawn whole into new pictures so far, in the diagram's fonts, and
// texts of digits put together from their digits.
int64_t TextsDrawn(bool composed = false) {
  int64_t drawn = 0;
  for (const auto& [face, points] :
       {std::pair<const char*, int>{"Times New Roman", 8}, {"宋体", 10}}) {
    if (raster::SpriteFont* font = raster::FindSpriteFont(face, points)) {
      drawn += composed ? font->composed() : font->drawn();
    }
  }
  return drawn;
}

// A redraw of a page never shown before: every call scrolls one picture
// further down from the middle, so its rung numbers are new.
void BM_RedrawUnseenPage10M(benchmark::State& state) {
  const ladder::Listing& listing = SharedListing("10M");
  static auto* const window = [&listing] {
    auto* shown = new Window(listing);
    shown->ladder().LayOutMore(SIZE_MAX);
    return shown;
  }();
  static int scroll = MiddleScroll("10M");
  const int page = kHeight / ladder::kScrollStep + 1;
  const int64_t drawn_before = TextsDrawn();
  const int64_t composed_before = TextsDrawn(/*composed=*/true);
  for (auto _ : state) {
    scroll += page;
    window->model().ScrollTo(scroll);
    benchmark::ClobberMemory();
  }
  state.counters["scroll"] = scroll;
  state.counters["new texts"] =
      benchmark::Counter(static_cast<double>(TextsDrawn() - drawn_before),
                         benchmark::Counter::kAvgIterations);
  state.counters["new numbers"] = benchmark::Counter(
      static_cast<double>(TextsDrawn(true) - composed_before),
      benchmark::Counter::kAvgIterations);
}

// The same kind of redraw, of pages seen before: every call scrolls one
// picture further, through pages above the middle shown once untimed, so
// that both sides draw pages alike but for having been seen.
void BM_RedrawSeenPages10M(benchmark::State& state) {
  const ladder::Listing& listing = SharedListing("10M");
  constexpr int kPages = 32;
  const int page = kHeight / ladder::kScrollStep + 1;
  const int first = MiddleScroll("10M") - 2 * kPages * page;
  static auto* const window = [&] {
    auto* shown = new Window(listing);
    shown->ladder().LayOutMore(SIZE_MAX);
    for (int k = 0; k < kPages; ++k) shown->model().ScrollTo(first + k * page);
    return shown;
  }();
  int k = 0;
  for (auto _ : state) {
    k = (k + 1) % kPages;
    window->model().ScrollTo(first + k * page);
    benchmark::ClobberMemory();
  }
}

void BM_Press100(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("100", Where::kTop, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

void BM_Press10MMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("10M", Where::kPressLikeTop, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

// The first press in a window just opened on the listing and scrolled to
// the middle: a new ladder and picture for every press, set up untimed.
// The press alone is timed, by the clock read on either side of it: a
// press takes a few microseconds, and pausing and resuming the
// benchmark's timer costs as much (the CPU time reported counts the setup
// too).
void BM_FirstPress10MMiddle(benchmark::State& state) {
  std::string error;
  Shown* later = GetShown("10M", Where::kPressLikeTop, &error);
  if (!later) return state.SkipWithError(error.c_str());
  const ladder::Listing& listing = SharedListing("10M");
  int hits = 0;
  for (auto _ : state) {
    auto window = std::make_unique<Window>(listing);
    window->Redraw();
    window->ScrollTo(later->window->scroll());
    const int pictures = window->pictures();
    const auto start = std::chrono::steady_clock::now();
    window->Press(later->press_x, later->press_y);
    benchmark::ClobberMemory();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    hits += window->pictures() > pictures;
  }
  if (hits != state.iterations()) {
    return state.SkipWithError("a first press hit nothing");
  }
}

// The work of both sides of S3's part in the window model, for callgrind
// (bench/press_work.sh): the first press in a window set up as
// BM_FirstPress10MMiddle sets it up, then four later presses, each part
// collected and dumped apart. Instruction counts do not depend on the machine's
// load or on what its caches hold, which the timed ratio does. Returns the
// process's exit code.
int PressWork() {
  std::string error;
  Shown* later = GetShown("10M", Where::kPressLikeTop, &error);
  if (!later) {
    std::fprintf(stderr, "ladder_bench: %s\n", error.c_str());
    return 1;
  }
  Window window(SharedListing("10M"));
  window.Redraw();
  window.ScrollTo(later->window->scroll());
  const int redraws = window.pictures();
  constexpr int kLaterPresses = 4;
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
  window.Press(later->press_x, later->press_y);
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("first press");
  CALLGRIND_TOGGLE_COLLECT;
  for (int k = 0; k < kLaterPresses; ++k) {
    window.Press(later->press_x, later->press_y);
  }
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT("later presses");
  if (window.pictures() != redraws + 1 + kLaterPresses) {
    std::fprintf(stderr, "ladder_bench: a press hit nothing\n");
    return 1;
  }
  std::printf("presses: 1 first, %d later\n", kLaterPresses);
  return 0;
}

// Scrolling and pressing on a program of real-length tags, whose diagram
// made room, against the same on one that fits the fixed layout.
void BM_RedrawFittingMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("fitting", Where::kMiddle, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  if (!shown->window->ladder().fits()) {
    return state.SkipWithError("it does not fit");
  }
  RedrawLoop(state, *shown->window);
}

void BM_RedrawRealMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("real", Where::kMiddleBoth, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  if (shown->window->ladder().fits()) return state.SkipWithError("it fits");
  state.counters["across"] = shown->window->model().across();
  RedrawLoop(state, *shown->window);
}

void BM_PressFittingMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("fitting", Where::kMiddle, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

void BM_PressRealMiddle(benchmark::State& state) {
  std::string error;
  Shown* shown = GetShown("real", Where::kMiddleBoth, &error);
  if (!shown) return state.SkipWithError(error.c_str());
  PressLoop(state, *shown);
}

// Loading a listing that fits the fixed layout and its first pass, against
// reading it with ifstream and getline.
void BM_LoadFirstPassFitting500000(benchmark::State& state) {
  const std::string& path = File("fitting long").path;
  bool fits = true;
  for (auto _ : state) {
    const ladder::Listing listing = ladder::LoadListing(path);
    ladder::LadderView shown;
    shown.SetListing(&listing);
    raster::ImageCanvas canvas(kWidth, kHeight);
    shown.DrawListing(canvas, 0);
    fits = fits && shown.fits();
    benchmark::DoNotOptimize(canvas.image().constBits());
    benchmark::ClobberMemory();
  }
  if (!fits) state.SkipWithError("it does not fit");
}

void BM_ReadLinesFitting500000(benchmark::State& state) {
  const std::string& path = File("fitting long").path;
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

// Loading the file and the window's first picture of a new ladder.
void LoadFirstPicture(benchmark::State& state, const std::string& name) {
  const std::string& path = File(name).path;
  for (auto _ : state) {
    const ladder::Listing listing = ladder::LoadListing(path);
    Window window(listing);
    window.Redraw();
    benchmark::ClobberMemory();
  }
}

void BM_LoadFirstPicture1M(benchmark::State& state) {
  LoadFirstPicture(state, "1M");
}
void BM_LoadFirstPicture10M(benchmark::State& state) {
  LoadFirstPicture(state, "10M");
}

// Reading the file into memory with one read and splitting it into lines.
void ReadSplit(benchmark::State& state, const std::string& name) {
  const ListingFile& file = File(name);
  size_t lines_read = 0;
  for (auto _ : state) {
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string text(file.bytes, '\0');
    const ssize_t got = ::read(fd, text.data(), text.size());
    ::close(fd);
    if (got != static_cast<ssize_t>(text.size())) {
      return state.SkipWithError("short read");
    }
    std::vector<std::string_view> lines;
    const char* const data = text.data();
    const char* const end = data + text.size();
    for (const char* p = data; p < end;) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (lf == nullptr) lf = end;
      lines.emplace_back(p, lf - p);
      p = lf + 1;
    }
    benchmark::DoNotOptimize(lines.data());
    benchmark::ClobberMemory();
    lines_read = lines.size();
  }
  state.counters["lines"] = static_cast<double>(lines_read);
}

void BM_ReadSplit1M(benchmark::State& state) { ReadSplit(state, "1M"); }
void BM_ReadSplit10M(benchmark::State& state) { ReadSplit(state, "10M"); }

// The most heap the program holds at once for a listing of a million lines,
// from loading it to its first picture, laying out the rest, a picture of
// its middle and a press there; the picture's own bitmap (a QImage of
// 1920 x 1080) is Qt's and not counted. The time is not a target.
void Memory(benchmark::State& state, const std::string& name) {
  const ListingFile& file = File(name);
  size_t peak = 0;
  size_t held = 0;
  size_t listing_bytes = 0;
  size_t resident_growth = 0;
  for (auto _ : state) {
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading before = rungwise::bench::ReadMemory();
    const size_t base = rungwise::bench::HeapLive();
    rungwise::bench::ResetHeapPeak();
    {
      const ladder::Listing listing = ladder::LoadListing(file.path);
      Window window(listing);
      window.Redraw();
      window.ladder().LayOutMore(SIZE_MAX);
      window.ScrollTo(window.ladder().RangeFor(kHeight)->maximum / 2);
      int x = 0;
      int y = 0;
      if (FindContact(window.ladder(), listing, window.scroll(), &x, &y)) {
        window.Press(x, y);
      }
      peak = std::max(peak, rungwise::bench::HeapPeak() - base);
      held = std::max(held, window.ladder().MemoryUsed());
      listing_bytes = listing.MemoryUsed();
      const rungwise::bench::MemoryReading after =
          rungwise::bench::ReadMemory();
      resident_growth = std::max<size_t>(
          resident_growth, after.resident_bytes > before.resident_bytes
                               ? after.resident_bytes - before.resident_bytes
                               : 0);
    }
  }
  state.counters["file_bytes"] = static_cast<double>(file.bytes);
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["listing_bytes"] = static_cast<double>(listing_bytes);
  state.counters["rss_growth_bytes"] = static_cast<double>(resident_growth);
}

void BM_Memory1M(benchmark::State& state) { Memory(state, "1M"); }
void BM_MemoryTerse1M(benchmark::State& state) { Memory(state, "1M terse"); }

// Branch groups nested in the lower rows of one rung, `depth` deep.
constexpr int kNestedDepths[] = {50000, 100000};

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
    Files()["nested " + std::to_string(depth)] = file;
  }
}

// The memory held for a listing of groups nested `depth` deep after its
// first pass, and the resident set's growth as a cross-check.
void MeasureNested(benchmark::State& state, int depth) {
  const ListingFile& file = File("nested " + std::to_string(depth));
  size_t held = 0;
  size_t resident_growth = 0;
  for (auto _ : state) {
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading before = rungwise::bench::ReadMemory();
    ladder::Listing listing = ladder::LoadListing(file.path);
    ladder::LadderView shown;
    shown.SetListing(&listing);
    {
      raster::ImageCanvas canvas(kWidth, kHeight);
      shown.DrawListing(canvas, 0);
    }
    held = std::max(held, shown.MemoryUsed() + sizeof(listing) + sizeof(shown));
    rungwise::bench::ReleaseFreeHeap();
    const rungwise::bench::MemoryReading after = rungwise::bench::ReadMemory();
    resident_growth = std::max<size_t>(
        resident_growth, after.resident_bytes > before.resident_bytes
                             ? after.resident_bytes - before.resident_bytes
                             : 0);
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

// Every box of a listing of groups nested `depth` deep, in order, as the
// command-line report reads them: each stretch of lines is laid out again,
// and its start must not cost the depth.
void TableInOrderNested(benchmark::State& state, int depth) {
  const ladder::Listing listing =
      ladder::LoadListing(File("nested " + std::to_string(depth)).path);
  int64_t sum = 0;
  size_t lines = 0;
  for (auto _ : state) {
    ladder::LadderView shown;
    shown.SetListing(&listing);
    {
      raster::ImageCanvas canvas(kWidth, kHeight);
      shown.DrawListing(canvas, 0);
    }
    const ladder::BoxTable table = shown.table();
    for (size_t i = 0; i < table.size(); ++i) sum += table[i].bottom;
    benchmark::DoNotOptimize(sum);
    lines = table.size();
  }
  state.counters["lines"] = static_cast<double>(lines);
}

void BM_TableInOrderNested50000(benchmark::State& state) {
  TableInOrderNested(state, 50000);
}
void BM_TableInOrderNested100000(benchmark::State& state) {
  TableInOrderNested(state, 100000);
}

BENCHMARK(BM_WhiteBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw2001Selected)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw10MMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw10MMiddleAt200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw10MMiddleAt50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawUnseenPage10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawSeenPages10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Press10MMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPress10MMiddle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_RedrawFittingMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawRealMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressFittingMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PressRealMiddle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinesFitting500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPassFitting500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSplit1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPicture1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSplit10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFirstPicture10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryTerse1M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemoryNested50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemoryNested100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TableInOrderNested50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableInOrderNested100000)->Unit(benchmark::kMillisecond);

// The benchmark's own check at ten million lines, too slow for the test
// suite: the window's picture of the middle, its boxes and its hits equal
// those of the whole pass. Returns what differs, or "".
std::string CheckTenMillion() {
  const ladder::Listing& listing = SharedListing("10M");
  const int scroll = MiddleScroll("10M");
  Window window(listing);
  window.Redraw();
  window.ScrollTo(scroll);
  ladder::LadderView whole;
  whole.set_cached(false);
  whole.SetListing(&listing);
  raster::ImageCanvas whole_picture(kWidth, kHeight);
  whole.DrawListing(whole_picture, scroll);
  if (!(window.picture().image() == whole_picture.image())) {
    return "the pictures of the middle differ";
  }
  const int top = scroll * ladder::kScrollStep;
  // The whole pass tests every box for a hit: a few dozen points.
  for (int y = top - 100; y < top + kHeight + 100; y += 41) {
    for (int x = 3; x < 800; x += 137) {
      const int a = window.ladder().HitTest(x, y, x, y);
      const int b = whole.HitTest(x, y, x, y);
      if (a != b || !(window.ladder().selection() == whole.selection())) {
        return "the hits at " + std::to_string(x) + "," + std::to_string(y) +
               " differ";
      }
    }
  }
  const ladder::Selection seen = window.ladder().selection();
  window.ladder().HitTest(0, top, kWidth, top + kHeight);
  const ladder::Selection all = window.ladder().selection();
  for (int e = std::max(0, all.first - 300); e <= all.last + 300; ++e) {
    if (window.ladder().table()[e] != whole.table()[e]) {
      return "entry " + std::to_string(e) + " differs";
    }
  }
  (void)seen;
  // Presses change the marks on the picture kept: the pictures equal those
  // a window drawing every press anew shows, also after the hits above
  // changed the selection with no picture drawn.
  Window redrawing(listing, /*keeps_picture=*/false);
  redrawing.Redraw();
  redrawing.ScrollTo(scroll);
  for (int y = 7; y < kHeight; y += 53) {
    for (int x = 2; x < 900; x += 31) {
      window.Press(x, top + y);
      redrawing.Press(x, top + y);
      if (!(window.picture().image() == redrawing.picture().image())) {
        return "the pictures after a press at " + std::to_string(x) + "," +
               std::to_string(y) + " differ";
      }
    }
  }
  if (window.ladder().count() > whole.count()) return "the counts differ";
  window.ladder().LayOutMore(SIZE_MAX);
  if (window.ladder().count() != whole.count() ||
      !(*window.ladder().RangeFor(kHeight) == whole.last_range())) {
    return "the counts or ranges differ once all is laid out";
  }
  return "";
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

double Counter(const BenchResult& result, const char* name) {
  const auto it = result.counters.find(name);
  return it == result.counters.end() ? 0.0 : it->second;
}

void PrintMemoryTarget(const ResultsReporter& results, std::string_view label,
                       std::string_view name, double limit) {
  const BenchResult* m = results.Find(name);
  if (!m) {
    std::printf("%.*s: not measured in this run\n",
                static_cast<int>(label.size()), label.data());
    return;
  }
  const auto counter = [m](const char* what) { return Counter(*m, what); };
  const double file = counter("file_bytes");
  const double peak = counter("peak_bytes");
  const double ratio = file > 0 ? peak / file : 0;
  std::printf(
      "%.*s: %s (target <= %g) %s; peak %s, file %s; held after %s "
      "(listing %s); RSS growth %s\n",
      static_cast<int>(label.size()), label.data(), Ratio(ratio).c_str(), limit,
      ratio <= limit ? "met" : "MISSED", Mebibytes(peak).c_str(),
      Mebibytes(file).c_str(), Mebibytes(counter("held_bytes")).c_str(),
      Mebibytes(counter("listing_bytes")).c_str(),
      Mebibytes(counter("rss_growth_bytes")).c_str());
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

void PrintSummary(const ResultsReporter& results, const std::string& check) {
  std::printf("\nListings:");
  for (const auto& [name, file] : Files()) {
    std::printf(" %s (%zu lines, %s);", name.c_str(), file.lines,
                Size(static_cast<double>(file.bytes)).c_str());
  }
  std::printf("\nCheck at 10M lines, window against the whole pass: %s\n",
              check.empty() ? "picture, hits, boxes, count and range agree"
                            : ("FAILED: " + check).c_str());
  std::printf("Ratios of real time per iteration, picture %dx%d:\n", kWidth,
              kHeight);
  PrintTimeTarget(results, "P1 redraw 2001 lines, selected / white bitmap",
                  "BM_Redraw2001Selected", "BM_WhiteBitmap", 2);
  PrintTimeTarget(results,
                  "S1 redraw 10M lines at the middle / redraw 100 lines",
                  "BM_Redraw10MMiddle", "BM_Redraw100", 1.2);
  PrintTimeTarget(results,
                  "Z1 redraw 10M lines at the middle at 200% / at 100%",
                  "BM_Redraw10MMiddleAt200", "BM_Redraw10MMiddle", 1.5);
  PrintTimeTarget(results,
                  "Z2 redraw 10M lines at the middle at 50% (four times the "
                  "elements) / at 100%",
                  "BM_Redraw10MMiddleAt50", "BM_Redraw10MMiddle", 4);
  PrintTimeTarget(results, "S2 press 10M lines at the middle / press 100 lines",
                  "BM_Press10MMiddle", "BM_Press100", 1.2);
  // S3 itself is the real window's (window_bench); this is the model's part
  // of it, without the event delivery, the status bar and the painting.
  PrintTimeTarget(results,
                  "S3's part in the window model, the press alone, first in a "
                  "new window / later, 10M lines",
                  "BM_FirstPress10MMiddle", "BM_Press10MMiddle", std::nullopt,
                  /*measured_by_hand=*/true);
  PrintTimeTarget(results,
                  "S4 redraw of a page not seen / of a page seen, 10M lines",
                  "BM_RedrawUnseenPage10M", "BM_RedrawSeenPages10M", 1.3);
  PrintTimeTarget(results,
                  "P4 load + first picture 1M lines / one read + split",
                  "BM_LoadFirstPicture1M", "BM_ReadSplit1M", 2);
  PrintTimeTarget(results,
                  "P4 load + first picture 10M lines / one read + split",
                  "BM_LoadFirstPicture10M", "BM_ReadSplit10M", 2);
  PrintMemoryTarget(results, "M2 peak heap for 1M lines / file size",
                    "BM_Memory1M", 2.5);
  PrintMemoryTarget(results, "M2 peak heap for 1M terse lines / file size",
                    "BM_MemoryTerse1M", 2.5);
  PrintNestedMemoryTarget(results, 2.2);
  PrintTimeTarget(results,
                  "T1 box table in order, 100000 nested groups / 50000 nested "
                  "groups",
                  "BM_TableInOrderNested100000", "BM_TableInOrderNested50000",
                  2.2);
  PrintTimeTarget(results,
                  "P4f load + first pass of 500000 lines that fit / ifstream + "
                  "getline",
                  "BM_LoadFirstPassFitting500000", "BM_ReadLinesFitting500000",
                  4);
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
    // --press_work runs PressWork alone, in place of the benchmarks.
    const bool press_work =
        argc == 2 && std::string_view(argv[1]) == "--press_work";
    if (press_work) argc = 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    try {
      WriteListingFiles();
      WarmUpText();
      if (press_work) {
        exit_code = PressWork();
      } else {
        WriteNestedListingFiles();
        const std::string check = CheckTenMillion();
        if (!check.empty()) exit_code = 1;
        ResultsReporter results;
        benchmark::RunSpecifiedBenchmarks(&results);
        std::fflush(stdout);
        PrintSummary(results, check);
      }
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
