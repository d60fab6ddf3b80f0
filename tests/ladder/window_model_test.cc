// The window model: one pass per redraw at a position the range allows, the
// texts of a press shown after its redraw, picture points mapped to the
// diagram the picture shows.
#include "ladder/window_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ladder/error.h"
#include "ladder/recording_canvas.h"
#include "tests/ladder/test_listings.h"

namespace ladder {
namespace {

using testing::kExample;
using testing::Lines;

// A window that logs what it is asked, in order.
class LoggingWindow : public WindowServices {
 public:
  Canvas& NewPicture() override {
    log.push_back("picture");
    canvas = std::make_unique<RecordingCanvas>(690, height);
    return *canvas;
  }
  void SetRange(int maximum, int minimum, int large_change) override {
    log.push_back("range " + std::to_string(maximum) + " " +
                  std::to_string(minimum) + " " + std::to_string(large_change));
  }
  void SetAcrossRange(int maximum, int large_change) override {
    across = {maximum, large_change};
  }
  void SetCaption(std::string_view utf8) override {
    log.push_back("caption " + std::string(utf8));
  }
  void SetPanelText(int panel, std::string_view utf8) override {
    log.push_back("panel " + std::to_string(panel) + " " + std::string(utf8));
  }

  int height = 389;
  std::pair<int, int> across = {-1, -1};  // maximum, large change
  std::unique_ptr<RecordingCanvas> canvas;
  std::vector<std::string> log;
};

// Rungs of one contact each: rung i's wire at y = 50 + 60 i, its contact's
// box x 80..140, y 30 + 60 i .. 80 + 60 i.
Listing Rungs(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.insert(lines.end(), {"SOR", "XIC A", "EOR"});
  lines.push_back("END");
  return Lines(lines);
}

TEST(WindowModelTest, PressDrawsOnceThenShowsItsTexts) {
  const Listing listing = Listing::FromBytes(kExample);
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full" : "basic");
    LoggingWindow window;
    WindowModel model(&window, full);
    model.SetListing(&listing);
    model.Redraw();
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"picture", "range 0 0 19"}));
    window.log.clear();

    model.SelectAt(MouseButton::kLeft, 400, 300);  // nothing there
    EXPECT_TRUE(window.log.empty());
    model.SelectAt(MouseButton::kLeft, 150, 50);
    std::vector<std::string> expected = {"picture", "range 0 0 19"};
    if (full) expected.push_back("caption XIC I0.0");
    expected.push_back("panel 0 x1:130y1:30x2:190y2:80");
    EXPECT_EQ(window.log, expected);
  }
}

// A window that keeps its picture, so that a press can change its marks.
class KeepingWindow : public LoggingWindow {
 public:
  Canvas* PictureDrawn() override {
    if (!canvas || resized) return nullptr;
    return canvas.get();
  }
  void PictureChanged() override { log.push_back("changed"); }

  // The exclusive-or rectangles drawn on the picture from op `from` on.
  std::vector<std::string> MarksFrom(size_t from) const {
    std::vector<std::string> marks;
    for (size_t i = from; i < canvas->ops().size(); ++i) {
      const CanvasOp& op = canvas->ops()[i];
      if (op.kind != CanvasOp::Kind::kRectangle ||
          op.pen.mode != PenMode::kXor) {
        continue;
      }
      marks.push_back(op.ToString() + (op.brush == kBlue ? " blue" : " pink"));
    }
    return marks;
  }

  bool resized = false;
};

TEST(WindowModelTest, PressChangesTheMarksOnThePictureKept) {
  const Listing listing = Listing::FromBytes(kExample);
  KeepingWindow window;
  WindowModel model(&window, true);
  model.SetListing(&listing);
  model.Redraw();
  window.log.clear();
  size_t drawn = window.canvas->ops().size();

  // The contact of line 2, then the one of line 6: the first press only
  // draws its marks, the second takes them off before drawing its own.
  model.SelectAt(MouseButton::kLeft, 150, 50);
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"changed", "caption XIC I0.0",
                                      "panel 0 x1:130y1:30x2:190y2:80"}));
  const std::vector<std::string> contact = window.MarksFrom(drawn);
  ASSERT_EQ(contact.size(), 2u);
  EXPECT_EQ(contact[0], "rectangle 129,21 189,79 blue");
  drawn = window.canvas->ops().size();
  const ElementBox other = model.ladder().table()[6];
  model.SelectAt(MouseButton::kLeft, (other.left + other.right) / 2,
                 (other.top + other.bottom) / 2);
  ASSERT_EQ(model.ladder().selection().first, 6);
  std::vector<std::string> marks = window.MarksFrom(drawn);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(marks.begin(), marks.begin() + 2),
            contact);
  // The rung mark is the same; the element mark is the other contact's.
  EXPECT_EQ(marks[3], contact[1]);
  EXPECT_NE(marks[2], contact[0]);

  // A picture redrawn whole marks the selection in its pass.
  window.log.clear();
  model.Redraw();
  EXPECT_EQ(window.MarksFrom(0),
            std::vector<std::string>(marks.begin() + 2, marks.end()));
}

// What makes a press draw a new picture rather than change the marks.
TEST(WindowModelTest, PressDrawsANewPictureWhenTheOneKeptIsNotTheLastPass) {
  const Listing listing = Rungs(40);
  const struct {
    const char* what;
    std::function<void(KeepingWindow&, WindowModel&)> before_press;
  } kCases[] = {
      {"the position moved with no redraw",
       [](KeepingWindow&, WindowModel& model) { model.SetPosition(1); }},
      {"the window no longer keeps the picture",
       [](KeepingWindow& window, WindowModel&) { window.resized = true; }},
      {"the ladder draws every pass whole",
       [](KeepingWindow&, WindowModel& model) {
         model.ladder().set_cached(false);
         model.Redraw();
       }},
      {"an overlay drew over the picture",
       [](KeepingWindow&, WindowModel& model) {
         model.set_overlay([](Canvas& canvas, const LadderView&) {
           canvas.MoveTo(0, 0);
           canvas.LineTo(5, 5);
           return true;
         });
         model.Redraw();
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    KeepingWindow window;
    WindowModel model(&window, true);
    model.SetListing(&listing);
    model.Redraw();
    c.before_press(window, model);
    window.log.clear();
    model.SelectAt(MouseButton::kLeft, 100, 50);
    ASSERT_FALSE(window.log.empty());
    EXPECT_EQ(window.log.front(), "picture");
  }

  // An overlay that drew nothing leaves the picture to be marked.
  KeepingWindow window;
  WindowModel model(&window, true);
  model.set_overlay([](Canvas&, const LadderView&) { return false; });
  model.SetListing(&listing);
  model.Redraw();
  window.log.clear();
  model.SelectAt(MouseButton::kLeft, 100, 50);
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.front(), "changed");
}

TEST(WindowModelTest, PressAfterAStoppedPassRedrawsAndThrowsAgain) {
  const Listing listing = Lines({"SOR", "XIC A", "EOR", "SOR", "XIC", "EOR"});
  KeepingWindow window;
  WindowModel model(&window, true);
  model.SetListing(&listing);
  EXPECT_THROW(model.Redraw(), LayoutError);
  window.log.clear();
  // Rung 0's contact was drawn before the pass stopped.
  EXPECT_THROW(model.SelectAt(MouseButton::kLeft, 100, 50), LayoutError);
  ASSERT_FALSE(window.log.empty());
  EXPECT_EQ(window.log.front(), "picture");
}

// Forty rungs in a window, after its first redraw.
class FortyRungsTest : public ::testing::Test {
 protected:
  void Open(int height) {
    window.height = height;
    model.SetListing(&listing);
    model.Redraw();
  }

  const Listing listing = Rungs(40);
  LoggingWindow window;
  WindowModel model{&window, true};
};

TEST_F(FortyRungsTest, ScrolledPictureShowsTheDiagramFurtherDown) {
  Open(100);
  model.ScrollTo(2);
  EXPECT_EQ(window.canvas->origin_y(), 40);
  // Picture row 50 is diagram row 90: rung 1's contact, line 4.
  EXPECT_EQ(model.DiagramY(50), 90);
  model.SelectAt(MouseButton::kLeft, 100, 50);
  EXPECT_EQ(model.ladder().selection(), (Selection{4, 4}));
  model.ShowPointerAt(7, 50);
  EXPECT_EQ(window.log.back(), "panel 1 X:7Y:90");
}

TEST_F(FortyRungsTest, TallerPictureClampsThePositionBeforeItsOnePass) {
  Open(100);
  // The diagram ends at the END wire, 50 + 60 * 40 = 2450, plus 15.
  const ScrollRange small = model.range();
  EXPECT_EQ(small, (ScrollRange{(2465 + 20 - 100 + 19) / 20, 0, 5}));
  model.ScrollTo(small.maximum);
  EXPECT_EQ(model.position(), small.maximum);

  window.height = 2000;
  window.log.clear();
  model.Redraw();
  const int maximum = (2465 + 20 - 2000 + 19) / 20;
  EXPECT_EQ(window.log,
            (std::vector<std::string>{
                "picture", "range " + std::to_string(maximum) + " 0 100"}));
  EXPECT_EQ(model.position(), maximum);
  EXPECT_EQ(window.canvas->origin_y(), 20 * maximum);
}

TEST_F(FortyRungsTest, ScrollToClampsAndDrawsOnlyWhatIsNotShown) {
  Open(389);
  window.log.clear();
  model.ScrollTo(0);  // shown already
  model.ScrollTo(-5);
  EXPECT_TRUE(window.log.empty());
  model.ScrollTo(1000000);
  EXPECT_EQ(model.position(), model.range().maximum);
  EXPECT_EQ(window.log.size(), 2u);  // a picture and its range
}

TEST(WindowModelTest, PositionSetBeforeTheFirstPassIsClampedTwice) {
  const Listing listing = Rungs(40);
  LoggingWindow window;
  WindowModel model(&window, true);
  model.SetListing(&listing);
  // First by the range the window starts with, then by the diagram's.
  EXPECT_TRUE(model.SetPosition(500));
  EXPECT_EQ(model.position(), 100);
  EXPECT_FALSE(model.SetPosition(100));
  EXPECT_TRUE(window.log.empty());
  window.height = 1000;
  model.Redraw();
  const int maximum = (2465 + 20 - 1000 + 19) / 20;
  EXPECT_EQ(model.position(), maximum);
  EXPECT_EQ(window.canvas->origin_y(), 20 * maximum);
  EXPECT_EQ(window.log.size(), 2u);  // one pass
}

TEST_F(FortyRungsTest, AnotherListingIsShownFromItsTop) {
  Open(100);
  model.ScrollTo(7);
  const Listing other = Listing::FromBytes(kExample);
  model.SetListing(&other);
  EXPECT_EQ(model.position(), 0);
  model.Redraw();
  EXPECT_EQ(window.canvas->origin_y(), 0);
}

TEST(WindowModelTest, StoppedPassLeavesTheRangeTheWindowHad) {
  const Listing listing = Lines({"SOR", "XIC A", "EOR", "SOR", "XIC"});
  LoggingWindow window;
  WindowModel model(&window, true);
  model.SetListing(&listing);
  const ScrollRange first = model.range();
  EXPECT_EQ(first, (ScrollRange{100, 0, 1}));  // what the window starts with
  EXPECT_THROW(model.ScrollTo(150), LayoutError);
  EXPECT_EQ(model.position(), 100);
  EXPECT_EQ(model.range(), first);
  EXPECT_EQ(window.log, (std::vector<std::string>{"picture"}));
  // The press hits the first contact; its redraw stops, so no texts.
  window.log.clear();
  EXPECT_THROW(model.SelectAt(MouseButton::kLeft, 100, 50 - 20 * 100),
               LayoutError);
  EXPECT_EQ(window.log, (std::vector<std::string>{"picture"}));
}

// A listing that made room beyond the 690-pixel picture scrolls across:
// the window gets the range with each picture, the picture is the diagram
// shifted left, and presses and pointer positions are shifted back.
TEST(WindowModelTest, WideDiagramScrollsAcross) {
  const Listing fitting = Listing::FromBytes(kExample);
  const Listing wide =
      Lines({"SOR", "XIC Line2_Infeed_Conveyor_Photoeye_Blocked",
             "XIC Line2_Infeed_Conveyor_Jam_Detected",
             "XIC Line2_Infeed_Conveyor_Auto_Selected", "OTE Line2_Infeed_Run",
             "EOR", "END"});
  LoggingWindow window;
  WindowModel model(&window, true);
  model.SetListing(&fitting);
  model.Redraw();
  EXPECT_EQ(window.across, (std::pair<int, int>{0, 1}));

  model.SetListing(&wide);
  model.Redraw();
  ASSERT_GT(window.across.first, 0);
  EXPECT_EQ(window.across.second, 690 / kScrollStep);
  // Beyond the range is clamped to it.
  model.ScrollAcrossTo(1000);
  EXPECT_EQ(model.across(), window.across.first);
  const int shift = model.across() * kScrollStep;
  EXPECT_EQ(window.canvas->origin_x(), shift);

  // The coil, wholly right of the unscrolled picture, is pressed where the
  // scrolled picture shows it.
  const ElementBox coil = model.ladder().table()[4];
  ASSERT_GT(coil.left, 690);
  window.log.clear();
  model.SelectAt(MouseButton::kLeft, coil.left + 30 - shift, 50);
  EXPECT_EQ(model.ladder().selection(), (Selection{4, 4}));
  model.ShowPointerAt(coil.left + 30 - shift, 50);
  EXPECT_EQ(window.log.back(),
            "panel 1 " + LadderView::PointerText(coil.left + 30, 50));
  // A new listing shows from its left edge.
  model.SetListing(&fitting);
  EXPECT_EQ(model.across(), 0);
}

}  // namespace
}  // namespace ladder
