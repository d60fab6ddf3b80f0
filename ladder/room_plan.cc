#include "ladder/room_plan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ladder/error.h"
#include "ladder/extent_canvas.h"
#include "ladder/fit.h"

namespace ladder {

int RightRailColumn(int coil_column, int line_right, int text_right) {
  return std::max({kRightRail, coil_column + (kRightRail - kCoilColumn),
                   ClampCoordinate(int64_t{line_right} + 50),
                   ClampCoordinate(int64_t{text_right} + 10)});
}

Room PlanRoom(const Listing& listing) {
  std::vector<ElementBox> table(listing.size());
  TableSink boxes(&table);
  const auto run = [&](const Room& room, ExtentCanvas& canvas) {
    LayoutPass pass(listing, &boxes, room);
    LayoutPass::PrepareCanvas(canvas);
    try {
      pass.Run(canvas, 0, listing.size());
    } catch (const LayoutError&) {
    }
    return pass;
  };
  FitCheck fit;
  {
    ExtentCanvas fixed;
    fixed.set_fit(&fit);
    run(Room{}, fixed);
  }
  if (fit.fits()) return Room{};
  Room room;
  room.widen = true;
  room.right_rail = kLeftRail;
  {
    ExtentCanvas measure;
    room.coil_column = run(room, measure).coil_need();
  }
  ExtentCanvas measure;
  measure.set_measure_right(true);
  const int text_right = run(room, measure).text_reach();
  room.right_rail =
      RightRailColumn(room.coil_column, measure.line_right(), text_right);
  return room;
}

}  // namespace ladder
