// rungwise report: what the window would show and hold, one item a line, for
// scripts.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/headless_window.h"
#include "cli/picture_options.h"
#include "ladder/canvas.h"
#include "ladder/error.h"

namespace cli {
namespace {

void Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// A picture that keeps nothing: the report tells what the window holds
// and shows in its panels, not its pixels, and a recording of a rung of
// millions of elements held hundreds of bytes each.
class UnkeptCanvas : public ladder::Canvas {
 public:
  using Canvas::Canvas;

 protected:
  void DoLine(int, int, int, int) override {}
  void DoText(int, int, std::string_view) override {}
  void DoEllipse(int, int, int, int) override {}
  void DoRectangle(int, int, int, int) override {}
};

template <typename Pass>
void ReportIfStopped(Pass pass) {
  try {
    pass();
  } catch (const ladder::LayoutError& error) {
    Print("error " + ErrorBoxText(error.what()));
  }
}

class ReportCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "report",
        "Draws the listing, makes the presses, and prints what the window "
        "shows and the element box table, one item a line.",
        "report");
    parser.addPositionalArgument(
        "listing",
        "The ladder listing, L5X/L5K export or PLCopen project (default "
        "temp.txt).",
        "[listing]");
    picture_.AddTo(parser);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() > 1) throw UsageError("report takes one listing");
    const PictureSettings settings = picture_.Read(parser);
    std::vector<std::string> broken;
    std::vector<exports::RoutineOrigin> routines;
    std::optional<ladder::Listing> listing =
        LoadOrComplain(operands.value(0, kDefaultListing), &broken, &routines);
    if (!listing) return kExitUnusable;
    if (settings.wrap) listing->set_wrap_width(*settings.wrap);
    listing->set_descriptions_shown(settings.descriptions);
    // The window tells the rungs drawn as their errors in its error box,
    // once, when the file is read.
    for (const std::string& message : broken) {
      Print("error " + ErrorBoxText(message));
    }

    // The table, texts and range do not depend on what is drawn on.
    HeadlessWindow window(
        &*listing, settings.width, settings.height, settings.scroll,
        settings.basic, [](int width, int height) {
          return std::make_unique<UnkeptCanvas>(width, height);
        });
    ReportIfStopped([&] { window.Redraw(); });
    if (window.scroll() != window.asked_scroll()) {
      Print("scroll " + std::to_string(window.scroll()) + " clamped from " +
            std::to_string(window.asked_scroll()));
    }
    for (const Press& press : settings.presses) {
      ReportIfStopped([&] { window.Press(press.x, press.y); });
      const ladder::Selection selection = window.ladder().selection();
      Print("press " + std::to_string(press.x) + " " + std::to_string(press.y) +
            " " + std::to_string(selection.first) + " " +
            std::to_string(selection.last));
      Print("panel0 " + window.panel(0));
      Print("caption " + window.caption());
    }

    Print("lines " + std::to_string(listing->size()));
    Print("count " + std::to_string(window.ladder().count()));
    const std::optional<int> maximum = window.maximum();
    Print("max " + (maximum ? std::to_string(*maximum) : std::string("-")));
    const ladder::DiagramSize size = window.ladder().Size();
    Print("size " + std::to_string(size.width) + " " +
          std::to_string(size.height));
    const auto& table = window.ladder().table();
    for (size_t i = 0; i < listing->size(); ++i) {
      const ladder::ElementBox& box = table[i];
      Print("box " + std::to_string(i) + " " + std::to_string(box.left) + " " +
            std::to_string(box.right) + " " + std::to_string(box.top) + " " +
            std::to_string(box.bottom));
    }
    // An export's rungs: the SOR line, the number the diagram draws (its
    // routine's), its place through the file, and the routine.
    int through_file = 0;
    for (const exports::RoutineOrigin& routine : routines) {
      for (const exports::RungOrigin& rung : routine.rungs) {
        Print("rung " + std::to_string(rung.sor_line) + " " +
              std::to_string(rung.number) + " " +
              std::to_string(through_file++) + " " + routine.Name());
      }
    }
    return kExitOk;
  }

 private:
  PictureOptions picture_;
};

}  // namespace

std::unique_ptr<Command> MakeReportCommand() {
  return std::make_unique<ReportCommand>();
}

}  // namespace cli
