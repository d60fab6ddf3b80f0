// fuzz_layout and fuzz_raster: the window's use of ladder::LadderView. Two
// ladders show the same listing, one cached and one running the whole pass on
// every redraw; the header promises both give the same picture, table and
// texts. The same presses, drag, pointer moves and scroll positions, chosen
// from the input's hash, go to both, and after each step they must agree.
#include <QImage>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "ladder/canvas.h"
#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "ladder/sections.h"
#include "ladder/tokenizer.h"
#include "raster/image_canvas.h"

namespace rungwise::fuzz {
namespace {

constexpr int kWidth = ladder::kPictureWidth;
constexpr int kHeight = ladder::kPictureHeight;

struct PictureSize {
  int width;
  int height;
};

// What the window of a ladder is told, in order: the ranges of complete
// passes and the texts of presses and pointer moves.
class RecordingWindow {
 public:
  void Range(const ladder::ScrollRange& range) {
    log_ += "range " + std::to_string(range.maximum) + " " +
            std::to_string(range.minimum) + " " +
            std::to_string(range.large_change) + "\n";
  }
  void Press(const ladder::PressResult& press) {
    if (!press.hit) return;
    Text("caption", press.line);
    Text("panel 0", press.box);
  }
  void Pointer(std::string_view utf8) { Text("panel 1", utf8); }

  const std::string& log() const { return log_; }
  const std::string& broken() const { return broken_; }

 private:
  void Text(const std::string& what, std::string_view utf8) {
    if (broken_.empty() && !IsStrictUtf8(utf8)) {
      broken_ = what + " text is invalid UTF-8: " + Quote(utf8);
    }
    log_ += what + " ";
    log_ += utf8;
    log_ += "\n";
  }

  std::string log_;
  std::string broken_;
};

// One ladder in its window.
struct View {
  explicit View(bool cached) { ladder.set_cached(cached); }
  RecordingWindow window;
  ladder::LadderView ladder;
};

// A canvas operation with everything that decides its pixels, hashed.
uint64_t OpKey(const ladder::CanvasOp& op) {
  uint64_t key = 0xcbf29ce484222325u;
  const auto mix = [&key](int64_t value) {
    key ^= static_cast<uint64_t>(value);
    key *= 0x100000001b3u;
    key ^= key >> 29;
  };
  const auto mix_color = [&mix](ladder::Color c) {
    mix((int64_t{c.r} << 16) | (int64_t{c.g} << 8) | c.b);
  };
  mix(static_cast<int64_t>(op.kind));
  mix(op.x1);
  mix(op.y1);
  mix(op.x2);
  mix(op.y2);
  mix_color(op.pen.color);
  mix(op.pen.width);
  mix(static_cast<int64_t>(op.pen.mode));
  mix_color(op.brush);
  if (op.kind == ladder::CanvasOp::Kind::kText) {
    mix(static_cast<int64_t>(HashBytes(op.text)));
    mix(static_cast<int64_t>(HashBytes(op.font.face)));
    mix(op.font.size);
    mix_color(op.font.color);
  }
  return key;
}

std::string Describe(const ladder::CanvasOp& op) {
  std::string text = op.kind == ladder::CanvasOp::Kind::kText
                         ? "text " + std::to_string(op.x1) + "," +
                               std::to_string(op.y1) + " " + Quote(op.text)
                         : op.ToString();
  return text + " (pen width " + std::to_string(op.pen.width) + ")";
}

// An operation the pass drew within the picture's rows: the cached redraw
// must draw it too, since a stretch is skipped only when nothing of it
// reaches the picture.
bool ReachesPicture(const ladder::CanvasOp& op, int height) {
  if (op.kind == ladder::CanvasOp::Kind::kText) {
    return op.y1 >= 0 && op.y1 < height;
  }
  return std::min(op.y1, op.y2) < height && std::max(op.y1, op.y2) >= 0;
}

// The first operation of `ops` whose key is in `missing` (sorted), if any.
const ladder::CanvasOp* FindByKey(const std::vector<ladder::CanvasOp>& ops,
                                  const std::vector<uint64_t>& missing) {
  for (const ladder::CanvasOp& op : ops) {
    if (std::binary_search(missing.begin(), missing.end(), OpKey(op))) {
      return &op;
    }
  }
  return nullptr;
}

// The keys of `sub` (a sorted multiset) that `all` (sorted) lacks.
std::vector<uint64_t> Lacking(const std::vector<uint64_t>& all,
                              const std::vector<uint64_t>& sub) {
  std::vector<uint64_t> lacking;
  std::set_difference(sub.begin(), sub.end(), all.begin(), all.end(),
                      std::back_inserter(lacking));
  return lacking;
}

// The layout target compares the operations themselves: the cached redraw
// draws some stretches of the whole pass again, so each of its operations is
// one of the whole pass's, and it leaves out none that reaches the picture.
struct RecordedPicture {
  using Canvas = ladder::RecordingCanvas;

  // Mostly the design size; sometimes a picture so small, large or tall that
  // a redraw meets other stretches.
  static PictureSize ChooseSize(Choices& choices) {
    constexpr PictureSize kOthers[] = {
        {1, 1}, {305, 217}, {800, 600}, {1920, 1080}, {690, 5000}};
    if (choices.Below(4) != 0) return {kWidth, kHeight};
    return kOthers[choices.Below(std::size(kOthers))];
  }

  static std::string Compare(const Canvas& cached, const Canvas& whole) {
    std::vector<uint64_t> whole_keys;
    std::vector<uint64_t> reaching_keys;
    whole_keys.reserve(whole.ops().size());
    for (const ladder::CanvasOp& op : whole.ops()) {
      if (op.kind == ladder::CanvasOp::Kind::kText && !IsStrictUtf8(op.text)) {
        return "text drawn as invalid UTF-8: " + Quote(op.text);
      }
      whole_keys.push_back(OpKey(op));
      if (ReachesPicture(op, whole.height())) {
        reaching_keys.push_back(whole_keys.back());
      }
    }
    std::vector<uint64_t> cached_keys;
    cached_keys.reserve(cached.ops().size());
    for (const ladder::CanvasOp& op : cached.ops()) {
      cached_keys.push_back(OpKey(op));
    }
    std::sort(whole_keys.begin(), whole_keys.end());
    std::sort(reaching_keys.begin(), reaching_keys.end());
    std::sort(cached_keys.begin(), cached_keys.end());
    if (const std::vector<uint64_t> extra = Lacking(whole_keys, cached_keys);
        !extra.empty()) {
      const ladder::CanvasOp* op = FindByKey(cached.ops(), extra);
      return "the cached redraw drew what the whole pass did not: " +
             (op ? Describe(*op) : std::string("?"));
    }
    if (const std::vector<uint64_t> missing =
            Lacking(cached_keys, reaching_keys);
        !missing.empty()) {
      const ladder::CanvasOp* op = FindByKey(whole.ops(), missing);
      return "the cached redraw left out what reaches the picture: " +
             (op ? Describe(*op) : std::string("?"));
    }
    return "";
  }
};

// The raster target compares the pictures, pixel for pixel.
struct RasterPicture {
  using Canvas = raster::ImageCanvas;

  static PictureSize ChooseSize(Choices&) { return {kWidth, kHeight}; }

  static std::string Compare(const Canvas& cached, const Canvas& whole) {
    if (cached.image() == whole.image()) return "";
    const QImage& a = cached.image();
    const QImage& b = whole.image();
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) {
        if (a.pixel(x, y) != b.pixel(x, y)) {
          return "the cached picture differs from the whole pass's first at " +
                 std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    return "the cached picture differs from the whole pass's";
  }
};

// The lowest and highest entry of the first `count` that meet the rectangle,
// tested one by one.
ladder::Selection Meeting(const ladder::BoxTable& table, int count, int x1,
                          int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  ladder::Selection hit;
  for (int e = 0; e < count; ++e) {
    const ladder::ElementBox box = table[e];
    if (x2 >= box.left && x1 <= box.right && y2 >= box.top &&
        y1 <= box.bottom) {
      if (hit.first < 0) hit.first = e;
      hit.last = e;
    }
  }
  return hit;
}

// Half the inputs are laid out as a program of routines is, each remark
// outside a rung starting a routine numbered from 0, its long rungs
// wrapped at 800 or 1200 pixels.
ladder::Listing AsRoutines(ladder::Listing listing, std::string_view bytes) {
  const uint64_t hash = HashBytes(bytes) * 0x9E3779B97F4A7C15ull;
  if ((hash >> 63) == 0) return listing;
  auto sections = std::make_shared<ladder::Sections>();
  ladder::Tokens tokens;
  bool in_rung = false;
  bool numbered = true;
  for (size_t line = 0; line < listing.size(); ++line) {
    ladder::TokenizeLine(listing, line, &tokens);
    if (tokens.empty()) continue;
    if (tokens[0] == "//COMM" && !in_rung) {
      sections->begins.push_back(static_cast<uint32_t>(line));
      numbered = false;
    } else if (tokens[0] == "SOR") {
      in_rung = true;
      if (!numbered) {
        sections->numbering.push_back({static_cast<uint32_t>(line), 0});
        numbered = true;
      }
    } else if (tokens[0] == "EOR") {
      in_rung = false;
    }
  }
  if (sections->begins.empty()) sections->begins.push_back(0);
  listing.set_sections(std::move(sections));
  listing.set_wrap_width((hash >> 62) & 1 ? ladder::Listing::kLeastWrap
                                          : ladder::Listing::kDefaultWrap);
  return listing;
}

std::string SelectionText(ladder::Selection s) {
  return std::to_string(s.first) + ".." + std::to_string(s.last);
}

template <typename Picture>
class Session {
 public:
  explicit Session(std::string_view bytes)
      : listing_(AsRoutines(ladder::Listing::FromBytes(bytes), bytes)),
        choices_(HashBytes(bytes)),
        size_(Picture::ChooseSize(choices_)),
        cached_(true),
        whole_(false) {
    cached_.ladder.SetListing(&listing_);
    whole_.ladder.SetListing(&listing_);
  }

  std::string Run() {
    if (std::string broken = OnDemand(); !broken.empty()) return broken;
    if (std::string broken = Draw(0); !broken.empty()) return broken;
    const int steps = static_cast<int>(choices_.Between(2, 5));
    for (int step = 0; step < steps; ++step) {
      if (std::string broken = Step(); !broken.empty()) return broken;
    }
    if (std::string broken = Draw(ChooseScroll()); !broken.empty()) {
      return broken;
    }
    // One more press where the picture now is.
    if (std::string broken = Step(); !broken.empty()) return broken;
    return Agree("at the end");
  }

 private:
  // A ladder laid out on demand, as the window has a long listing, against
  // a whole pass of its own: its first picture at a scroll of its own
  // choosing, presses on it, then all it holds once laid out. The choices
  // come apart from the rest of the run's, which they leave as they were.
  std::string OnDemand() {
    Choices choices(HashBytes(listing_.size() ? listing_.line(0) : "") ^
                    (listing_.size() * 0x9e3779b97f4a7c15u));
    ladder::LadderView lazy;
    ladder::LadderView whole;
    lazy.set_layout_on_demand(true);
    whole.set_cached(false);
    lazy.SetListing(&listing_);
    whole.SetListing(&listing_);
    const int scroll =
        choices.Below(2)
            ? 0
            : static_cast<int>(choices.Below(2 + listing_.size() * 3));
    typename Picture::Canvas lazy_canvas(size_.width, size_.height);
    typename Picture::Canvas whole_canvas(size_.width, size_.height);
    std::string lazy_error;
    std::string whole_error;
    try {
      lazy.DrawListing(lazy_canvas, scroll);
    } catch (const ladder::LayoutError& error) {
      lazy_error = error.what();
    }
    try {
      whole.DrawListing(whole_canvas, scroll);
    } catch (const ladder::LayoutError& error) {
      whole_error = error.what();
    }
    const std::string where =
        "laid out on demand, scroll " + std::to_string(scroll);
    // The line that stops the pass is told once the layout reaches it.
    if (lazy_error != whole_error && (lazy.laid_out() || !lazy_error.empty())) {
      return where + ": stops with '" + lazy_error + "', the whole pass '" +
             whole_error + "'";
    }
    // Rails may end elsewhere below the picture: pixels are compared.
    if constexpr (std::is_same_v<Picture, RasterPicture>) {
      if (std::string broken = Picture::Compare(lazy_canvas, whole_canvas);
          !broken.empty()) {
        return where + ": " + broken;
      }
    }
    const int top =
        ladder::ClampCoordinate(int64_t{scroll} * ladder::kScrollStep);
    for (int press = 0; press < 6; ++press) {
      const int x = static_cast<int>(choices.Between(-10, 800));
      const int y =
          press < 3 ? top + static_cast<int>(choices.Below(size_.height + 1))
                    : static_cast<int>(
                          choices.Between(-10, 60 * (listing_.size() + 1)));
      if (lazy.HitTest(x, y, x, y) != whole.HitTest(x, y, x, y) ||
          lazy.selection() != whole.selection()) {
        return where + ": the hits at " + std::to_string(x) + "," +
               std::to_string(y) +
               " differ: " + SelectionText(lazy.selection()) + " against " +
               SelectionText(whole.selection());
      }
    }
    lazy.LayOutMore(SIZE_MAX);
    if (!lazy.laid_out() || lazy.count() != whole.count()) {
      return where + ": counts " + std::to_string(lazy.count()) + " and " +
             std::to_string(whole.count()) + " once laid out";
    }
    if (!(lazy.table() == whole.table())) {
      return where + ": the tables differ once laid out";
    }
    if (lazy.RangeFor(size_.height) != whole.RangeFor(size_.height)) {
      return where + ": the ranges differ once laid out";
    }
    return "";
  }

  // Draws both ladders on fresh canvases, as the window's Redraw does.
  std::string Draw(int scroll) {
    scroll_ = scroll;
    typename Picture::Canvas cached_canvas(size_.width, size_.height);
    typename Picture::Canvas whole_canvas(size_.width, size_.height);
    int cached_stop = -1;
    int whole_stop = -1;
    if (std::string broken = DrawOne(cached_, cached_canvas, &cached_stop);
        !broken.empty()) {
      return broken;
    }
    if (std::string broken = DrawOne(whole_, whole_canvas, &whole_stop);
        !broken.empty()) {
      return broken;
    }
    const std::string where = "drawn at scroll " + std::to_string(scroll);
    if (cached_stop != whole_stop) {
      return where + ": the cached pass stops at line " +
             std::to_string(cached_stop) + ", the whole pass at " +
             std::to_string(whole_stop);
    }
    if (std::string broken = Picture::Compare(cached_canvas, whole_canvas);
        !broken.empty()) {
      return where + ": " + broken;
    }
    return Agree(where);
  }

  std::string DrawOne(View& view, typename Picture::Canvas& canvas, int* stop) {
    ladder::LadderView& ladder = view.ladder;
    try {
      ladder.DrawListing(canvas, scroll_);
      view.window.Range(ladder.last_range());
    } catch (const ladder::LayoutError& error) {
      *stop = error.line();
      if (error.line() < 0 ||
          static_cast<size_t>(error.line()) >= listing_.size()) {
        return "LayoutError at line " + std::to_string(error.line()) +
               " of a listing of " + std::to_string(listing_.size());
      }
      if (std::string_view(error.what()).empty()) {
        return "LayoutError without a message";
      }
    }
    const int finished = *stop < 0 ? static_cast<int>(listing_.size()) : *stop;
    if (ladder.count() != finished) {
      return "count " + std::to_string(ladder.count()) + " after a pass that " +
             "finished " + std::to_string(finished) + " lines";
    }
    return "";
  }

  // One press, drag or pointer move, the same on both ladders.
  std::string Step() {
    const ladder::BoxTable table = whole_.ladder.table();
    const int count = cached_.ladder.count();
    int x = 0;
    int y = 0;
    const auto aim = [&] {
      if (count > 0 && choices_.Below(3) != 0) {
        // At an element's box: its middle or one of its corners.
        const ladder::ElementBox& box = table[choices_.Below(count)];
        const int64_t mid_x = (int64_t{box.left} + box.right) / 2;
        const int64_t mid_y = (int64_t{box.top} + box.bottom) / 2;
        switch (choices_.Below(3)) {
          case 0:
            x = static_cast<int>(mid_x);
            y = static_cast<int>(mid_y);
            break;
          case 1:
            x = box.left;
            y = box.top;
            break;
          default:
            x = box.right;
            y = box.bottom;
            break;
        }
      } else {
        // Anywhere in or near the diagram.
        const int64_t bottom =
            int64_t{cached_.ladder.last_range().maximum} * ladder::kScrollStep +
            size_.height;
        x = static_cast<int>(choices_.Between(-20, 800));
        y = static_cast<int>(choices_.Between(-20, bottom));
      }
    };
    aim();
    const ladder::Selection before = cached_.ladder.selection();
    std::string what;
    ladder::Selection expected = before;
    bool redraw = false;
    switch (choices_.Below(6)) {
      case 0:
      case 1:
      case 2: {
        what = "left press at ";
        redraw = Press(ladder::MouseButton::kLeft, x, y);
        expected = Meeting(table, count, x, y, x, y);
        break;
      }
      case 3: {
        what = "right or middle press at ";
        const ladder::MouseButton button = choices_.Below(2) == 0
                                               ? ladder::MouseButton::kRight
                                               : ladder::MouseButton::kMiddle;
        redraw = Press(button, x, y);
        break;
      }
      case 4: {
        const int x1 = x;
        const int y1 = y;
        aim();
        what = "drag from " + std::to_string(x1) + "," + std::to_string(y1) +
               " to ";
        const int first = cached_.ladder.HitTest(x1, y1, x, y);
        const int whole_first = whole_.ladder.HitTest(x1, y1, x, y);
        expected = Meeting(table, count, x1, y1, x, y);
        if (first != expected.first || whole_first != expected.first) {
          return what + std::to_string(x) + "," + std::to_string(y) +
                 ": HitTest returned " + std::to_string(first) + " and " +
                 std::to_string(whole_first) + ", not " +
                 std::to_string(expected.first);
        }
        break;
      }
      default:
        what = "pointer at ";
        cached_.window.Pointer(ladder::LadderView::PointerText(x, y));
        whole_.window.Pointer(ladder::LadderView::PointerText(x, y));
        break;
    }
    what += std::to_string(x) + "," + std::to_string(y);
    if (cached_.ladder.selection() != expected) {
      return what + ": selected " + SelectionText(cached_.ladder.selection()) +
             " instead of " + SelectionText(expected);
    }
    if (redraw) {
      if (std::string broken = Draw(scroll_); !broken.empty()) {
        return what + ", then " + broken;
      }
    }
    return Agree(what);
  }

  // The same press on both ladders; whether it asks for a redraw. The
  // windows are told what each press returned.
  bool Press(ladder::MouseButton button, int x, int y) {
    const ladder::PressResult cached = cached_.ladder.SelectAt(button, x, y);
    const ladder::PressResult whole = whole_.ladder.SelectAt(button, x, y);
    cached_.window.Press(cached);
    whole_.window.Press(whole);
    return cached.hit || whole.hit;
  }

  // A scroll position: mostly within the range, sometimes past either end.
  int ChooseScroll() {
    const int maximum = cached_.ladder.last_range().maximum;
    switch (choices_.Below(8)) {
      case 0:
        return maximum;
      case 1:
        return static_cast<int>(
            choices_.Between(int64_t{maximum} + 1, int64_t{maximum} + 100));
      case 2:
        return static_cast<int>(choices_.Between(-100, -1));
      case 3:
        return choices_.Below(2) == 0 ? INT_MAX : INT_MIN;
      default:
        return static_cast<int>(choices_.Between(0, maximum));
    }
  }

  // What the two ladders must agree on after every step.
  std::string Agree(const std::string& where) {
    const ladder::LadderView& a = cached_.ladder;
    const ladder::LadderView& b = whole_.ladder;
    for (const RecordingWindow* window : {&cached_.window, &whole_.window}) {
      if (!window->broken().empty()) return where + ": " + window->broken();
    }
    if (a.count() != b.count()) {
      return where + ": count " + std::to_string(a.count()) + " cached, " +
             std::to_string(b.count()) + " whole";
    }
    if (a.table().size() < listing_.size()) {
      return where + ": the table has fewer entries than the listing lines";
    }
    if (a.table().size() != b.table().size()) {
      return where + ": the tables differ in size";
    }
    for (size_t e = 0; e < a.table().size(); ++e) {
      if (a.table()[e] != b.table()[e]) {
        return where + ": entry " + std::to_string(e) +
               " differs between cached and whole pass: " +
               ladder::LadderView::BoxText(a.table()[e]) + " against " +
               ladder::LadderView::BoxText(b.table()[e]);
      }
    }
    if (a.last_range() != b.last_range()) {
      return where + ": the scroll ranges differ";
    }
    const ladder::ScrollRange range = a.last_range();
    if (range.minimum != 0 || range.maximum < 0 || range.large_change < 1) {
      return where + ": scroll range " + std::to_string(range.maximum) + " " +
             std::to_string(range.minimum) + " " +
             std::to_string(range.large_change);
    }
    const ladder::Selection s = a.selection();
    if (s != b.selection()) {
      return where + ": selections " + SelectionText(s) + " and " +
             SelectionText(b.selection());
    }
    if (!(s == ladder::Selection{}) &&
        (s.first < 0 || s.first > s.last || s.last >= a.count())) {
      return where + ": selection " + SelectionText(s) + " of " +
             std::to_string(a.count()) + " entries";
    }
    if (cached_.window.log() != whole_.window.log()) {
      return where + ": the windows were told different things";
    }
    return "";
  }

  const ladder::Listing listing_;
  Choices choices_;
  const PictureSize size_;
  View cached_;
  View whole_;
  int scroll_ = 0;
};

}  // namespace

std::string RunLayout(std::string_view bytes) {
  return Session<RecordedPicture>(CutInput(bytes)).Run();
}

std::string RunRaster(std::string_view bytes) {
  return Session<RasterPicture>(CutInput(bytes)).Run();
}

}  // namespace rungwise::fuzz
