#include "ladder/recording_canvas.h"

namespace ladder {

std::string CanvasOp::ToString() const {
  const auto point = [](int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
  };
  switch (kind) {
    case Kind::kLine:
      return "line " + point(x1, y1) + " " + point(x2, y2);
    case Kind::kText:
      return "text " + point(x1, y1) + " \"" + text + "\"";
    case Kind::kEllipse:
      return "ellipse " + point(x1, y1) + " " + point(x2, y2);
    case Kind::kRectangle:
      return "rectangle " + point(x1, y1) + " " + point(x2, y2);
  }
  return "";
}

CanvasOp& RecordingCanvas::Add(CanvasOp::Kind kind, int x1, int y1, int x2,
                               int y2) {
  CanvasOp& op = ops_.emplace_back();
  op.kind = kind;
  op.x1 = x1;
  op.y1 = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.pen = pen();
  op.brush = brush();
  op.font = font();
  return op;
}

void RecordingCanvas::DoLine(int x1, int y1, int x2, int y2) {
  Add(CanvasOp::Kind::kLine, x1, y1, x2, y2);
}

void RecordingCanvas::DoText(int x, int y, std::string_view utf8) {
  Add(CanvasOp::Kind::kText, x, y, x, y).text.assign(utf8);
}

void RecordingCanvas::DoEllipse(int x1, int y1, int x2, int y2) {
  Add(CanvasOp::Kind::kEllipse, x1, y1, x2, y2);
}

void RecordingCanvas::DoRectangle(int x1, int y1, int x2, int y2) {
  Add(CanvasOp::Kind::kRectangle, x1, y1, x2, y2);
}

}  // namespace ladder
