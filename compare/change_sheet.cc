#include "compare/change_sheet.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "compare/change_marks.h"
#include "ladder/error.h"
#include "ladder/fit.h"
#include "ladder/glyphs.h"
#include "ladder/layout.h"
#include "ladder/listing.h"
#include "ladder/recording_canvas.h"
#include "ladder/room_plan.h"
#include "ladder/sections.h"

namespace compare {
namespace {

constexpr int kMargin = 10;
// The sheet stops below this many rows (a picture of some 100 MB); the text
// report lists every change.
constexpr int kMostRows = 30000;
// A rung wider than this is told of, not drawn: the sheet stays within what
// one picture holds.
constexpr int kMostColumns = 30000;
constexpr int kLabelHeight = 18;
constexpr int kGap = 12;

// One rung as a listing of its own: its comment, SOR to EOR, in the
// version's encoding, which a rung's few bytes alone may not tell.
ladder::Listing RungListing(const Version& version, const Rung& rung) {
  std::string bytes;
  for (int line = rung.first_line; line <= rung.last_line; ++line) {
    bytes.append(version.listing().line(static_cast<size_t>(line)));
    bytes += '\n';
  }
  ladder::Listing listing = ladder::Listing::FromOwnedBytes(
      std::move(bytes), false, version.listing().encoding());
  // A rung of an export is laid out as its routine is: a section of its
  // own, wrapped as the diagram wraps it, numbered as the sheet says.
  if (version.listing().sections() != nullptr) {
    auto alone = std::make_shared<ladder::Sections>();
    alone->begins = {0};
    listing.set_sections(std::move(alone));
    listing.set_wrap_width(version.listing().wrap_width());
  }
  return listing;
}

// How a rung is laid out, as the diagram would lay it out alone: the fixed
// layout when every text shows whole, else with room made.
ladder::Room RungRoom(const Version& version, const Rung& rung) {
  return ladder::PlanRoom(RungListing(version, rung));
}

// One layout for the old and the new rung of a change, so that they line
// up: room made for both when either needs it, the wider columns.
ladder::Room Wider(const ladder::Room& a, const ladder::Room& b) {
  if (!a.widen && !b.widen) return a;
  ladder::Room room;
  room.widen = true;
  room.coil_column = std::max(a.coil_column, b.coil_column);
  room.right_rail = std::max(a.right_rail, b.right_rail);
  return room;
}

// Rows of the picture a drawing reaches.
struct Extent {
  int top = INT_MAX;
  int bottom = INT_MIN;
  int right = 0;
};

Extent Measure(const std::vector<ladder::CanvasOp>& ops) {
  Extent extent;
  for (const ladder::CanvasOp& op : ops) {
    int top = std::min(op.y1, op.y2);
    int bottom = std::max(op.y1, op.y2);
    if (op.kind == ladder::CanvasOp::Kind::kText) {
      top = op.y1;
      bottom = op.y1 + 15;
    }
    extent.top = std::min(extent.top, top);
    extent.bottom = std::max(extent.bottom, bottom);
    // A text's width is the canvas's to measure; the layout's estimate
    // serves.
    const int right = op.kind == ladder::CanvasOp::Kind::kText
                          ? op.x1 + ladder::MeasureText(op.text).width
                          : std::max(op.x1, op.x2);
    extent.right = std::max(extent.right, right);
  }
  if (extent.top > extent.bottom) extent = {0, 0, 0};
  return extent;
}

class SheetWriter {
 public:
  explicit SheetWriter(ladder::Canvas& canvas) : canvas_(canvas) {}

  int y() const { return y_; }
  int width() const { return width_; }
  void Skip(int pixels) { y_ += pixels; }

  void Text(int x, const std::string& text, int size, ladder::Color color) {
    canvas_.SetOrigin(0, 0);
    canvas_.SetBrushColor(ladder::kWhite);
    canvas_.SetFontFace("Arial");
    canvas_.SetFontSize(size);
    canvas_.SetFontColor(color);
    canvas_.TextOut(x, y_, text);
  }
  void Line(const std::string& text, int size, ladder::Color color) {
    Text(kMargin, text, size, color);
    y_ += size * 2;
  }

  // A frame of the mark colour around the box, in picture coordinates of
  // the current origin.
  void Frame(int left, int top, int right, int bottom) {
    canvas_.SetPenMode(ladder::PenMode::kCopy);
    canvas_.SetPenColor(kChangeMark);
    canvas_.SetPenWidth(2);
    canvas_.MoveTo(left, top);
    canvas_.LineTo(right, top);
    canvas_.LineTo(right, bottom);
    canvas_.LineTo(left, bottom);
    canvas_.LineTo(left, top);
  }

  // The rung laid out below the cursor with `room`, `marked` lines of the
  // version framed, or the whole rung when `whole`.
  void DrawRung(const Version& version, const Rung& rung,
                const ladder::Room& room, const std::vector<int>& marked,
                bool whole) {
    const ladder::Listing listing = RungListing(version, rung);
    std::vector<ladder::ElementBox> table(std::max<size_t>(listing.size(), 1));
    // A first pass on a recording canvas finds the rows it reaches.
    ladder::RecordingCanvas probe(kSheetWidth, 1);
    Lay(listing, rung, room, probe, &table);
    const Extent extent = Measure(probe.ops());
    if (int64_t{extent.bottom} - extent.top > kMostRows) {
      Line("(" + std::to_string(int64_t{extent.bottom} - extent.top) +
               " rows tall, not drawn)",
           9, kNoteGray);
      return;
    }
    if (extent.right > kMostColumns) {
      Line("(" + std::to_string(extent.right) + " columns wide, not drawn)", 9,
           kNoteGray);
      return;
    }
    width_ = std::max(width_, extent.right + kMargin);
    const int origin_y = extent.top - y_;
    canvas_.SetOrigin(0, origin_y);
    canvas_.SetPenMode(ladder::PenMode::kCopy);
    canvas_.SetPenWidth(2);
    canvas_.SetPenColor(ladder::kRed);
    ladder::DrawLine(canvas_, ladder::kLeftRail, extent.top, ladder::kLeftRail,
                     extent.bottom);
    ladder::DrawLine(canvas_, room.right_rail, extent.top, room.right_rail,
                     extent.bottom);
    const int laid_out = Lay(listing, rung, room, canvas_, &table);
    // Frames keep clear of the rung's texts, and within the rows the rung
    // reaches, clear of the labels above and below it.
    std::vector<ladder::FitCheck::Cell> texts;
    for (const ladder::CanvasOp& op : probe.ops()) {
      if (op.kind == ladder::CanvasOp::Kind::kText &&
          !ladder::FitCheck::Blank(op.text)) {
        texts.push_back(
            ladder::FitCheck::TextCell(op.x1, op.y1, op.text, op.font));
      }
    }
    for (const int line : marked) {
      // Lines past one the pass stopped at have no box.
      const int i = line - rung.first_line;
      if (i < 0 || i >= laid_out) continue;
      const bool comment =
          std::find(rung.comment_lines.begin(), rung.comment_lines.end(),
                    line) != rung.comment_lines.end();
      ladder::ElementBox frame =
          MarkFrame(table[static_cast<size_t>(i)], comment);
      frame.top = std::max(frame.top, extent.top - 4);
      frame.bottom = std::min(frame.bottom, extent.bottom + 4);
      frame = ClearOfTexts(frame, texts);
      Frame(frame.left, frame.top, frame.right, frame.bottom);
    }
    if (whole) {
      // Below the version's label, whose cell ends 5 rows above the rung.
      Frame(4, extent.top - 3, room.right_rail + 6, extent.bottom + 4);
    }
    canvas_.SetOrigin(0, 0);
    y_ += extent.bottom - extent.top + kGap;
  }

 private:
  // Lays the rung out, numbered as in its version; returns the lines laid
  // out.
  int Lay(const ladder::Listing& listing, const Rung& rung,
          const ladder::Room& room, ladder::Canvas& canvas,
          std::vector<ladder::ElementBox>* table) {
    ladder::TableSink boxes(table);
    ladder::LayoutPass pass(listing, &boxes, room);
    pass.state().rung_number = rung.number;
    ladder::LayoutPass::PrepareCanvas(canvas);
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const ladder::LayoutError&) {
      // The rung draws as far as it can, as in the window.
    }
    return pass.state().count;
  }

  ladder::Canvas& canvas_;
  int y_ = kMargin;
  int width_ = kSheetWidth;
};

std::string RungLabel(const char* version, const Rung* rung) {
  return std::string(version) + "  rung " + std::to_string(rung->number);
}

void DrawLegend(SheetWriter& sheet, const std::string& old_name,
                const std::string& new_name) {
  sheet.Line("Changed rungs: OLD " + old_name + " above NEW " + new_name, 12,
             ladder::kBlack);
  const int y = sheet.y();
  sheet.Frame(kMargin, y + 1, kMargin + 30, y + 14);
  sheet.Text(kMargin + 40, "differs between OLD and NEW", 9, ladder::kBlack);
  sheet.Skip(kLabelHeight + kGap);
}

}  // namespace

ladder::ElementBox MarkFrame(const ladder::ElementBox& box, bool comment) {
  return {box.left - 2, box.right + 2, box.top - (comment ? 7 : 2),
          box.bottom + 2};
}

SheetSize DrawChangeSheet(ladder::Canvas& canvas, const Version& old_version,
                          const Version& new_version, const ProgramDiff& diff,
                          const std::string& old_name,
                          const std::string& new_name) {
  SheetWriter sheet(canvas);
  DrawLegend(sheet, old_name, new_name);
  if (diff.same()) {
    sheet.Line("No rung changed.", 10, kNoteGray);
  }
  int not_drawn = 0;  // changes past the last row
  for (const RoutineDiff& routine : diff.routines) {
    const Kind kind = routine.kind();
    if (kind == Kind::kSame) continue;
    if (sheet.y() > kMostRows) {
      if (kind != Kind::kChanged) {
        ++not_drawn;
        continue;
      }
      not_drawn += static_cast<int>(std::count_if(
          routine.steps.begin(), routine.steps.end(),
          [](const RungStep& s) { return s.kind != Kind::kSame; }));
      continue;
    }
    const std::string name =
        routine.name.empty() ? "(before the first remark)" : routine.name;
    if (kind == Kind::kAdded || kind == Kind::kRemoved) {
      const Routine& whole =
          kind == Kind::kAdded ? *routine.new_routine : *routine.old_routine;
      const int y = sheet.y();
      sheet.Line(
          name + ": routine " +
              (kind == Kind::kAdded ? "added in NEW" : "removed from OLD") +
              ", " + std::to_string(whole.rungs.size()) +
              (whole.rungs.size() == 1 ? " rung" : " rungs"),
          10, ladder::kBlack);
      sheet.Frame(kMargin - 4, y - 3, ladder::kRightRail + 6, sheet.y() - 4);
      sheet.Skip(kGap);
      continue;
    }
    sheet.Line(name, 11, ladder::kBlack);
    int unchanged = 0;
    const auto fold = [&] {
      if (unchanged == 0) return;
      sheet.Line(std::to_string(unchanged) +
                     (unchanged == 1 ? " rung unchanged" : " rungs unchanged"),
                 9, kNoteGray);
      unchanged = 0;
    };
    for (const RungStep& step : routine.steps) {
      if (step.kind == Kind::kSame) {
        ++unchanged;
        continue;
      }
      if (sheet.y() > kMostRows) {
        ++not_drawn;
        continue;
      }
      fold();
      if (step.kind == Kind::kChanged) {
        const RungDelta delta = DescribeChange(*step.old_rung, *step.new_rung);
        sheet.Line(RungLabel("OLD", step.old_rung) + ", changed", 9, kNoteGray);
        const ladder::Room room = Wider(RungRoom(old_version, *step.old_rung),
                                        RungRoom(new_version, *step.new_rung));
        sheet.DrawRung(old_version, *step.old_rung, room, delta.old_lines,
                       false);
        sheet.Line(RungLabel("NEW", step.new_rung), 9, kNoteGray);
        sheet.DrawRung(new_version, *step.new_rung, room, delta.new_lines,
                       false);
      } else if (step.kind == Kind::kRemoved) {
        sheet.Line(RungLabel("OLD", step.old_rung) + ", removed", 9, kNoteGray);
        sheet.DrawRung(old_version, *step.old_rung,
                       RungRoom(old_version, *step.old_rung), {}, true);
      } else {
        sheet.Line(RungLabel("NEW", step.new_rung) + ", added", 9, kNoteGray);
        sheet.DrawRung(new_version, *step.new_rung,
                       RungRoom(new_version, *step.new_rung), {}, true);
      }
    }
    if (sheet.y() <= kMostRows) fold();
    if (!routine.outside.details.empty()) {
      if (sheet.y() > kMostRows) {
        ++not_drawn;
        continue;
      }
      sheet.Line("Lines outside rungs:", 9, kNoteGray);
      size_t drawn = 0;
      for (const std::string& detail : routine.outside.details) {
        if (sheet.y() > kMostRows) break;
        sheet.Line(detail, 9, ladder::kBlack);
        ++drawn;
      }
      if (drawn < routine.outside.details.size()) {
        const size_t more = routine.outside.details.size() - drawn;
        sheet.Line(std::to_string(more) +
                       (more == 1 ? " more line" : " more lines") +
                       " outside rungs not drawn",
                   9, kNoteGray);
      }
      sheet.Skip(kGap);
    }
  }
  if (not_drawn > 0) {
    sheet.Line(std::to_string(not_drawn) +
                   (not_drawn == 1 ? " more change" : " more changes") +
                   " not drawn: the picture ends here; rungwise diff without "
                   "-o lists every change.",
               10, ladder::kBlack);
  }
  return {sheet.width(), sheet.y() + kMargin};
}

}  // namespace compare
