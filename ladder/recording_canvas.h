// A canvas that draws nothing and records every operation, with the pen,
// brush and font in force, for tests and tools.
#ifndef LADDER_RECORDING_CANVAS_H_
#define LADDER_RECORDING_CANVAS_H_

#include <string>
#include <vector>

#include "ladder/canvas.h"

namespace ladder {

struct CanvasOp {
  enum class Kind { kLine, kText, kEllipse, kRectangle };
  Kind kind = Kind::kLine;
  int x1 = 0;  // text: the position
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  std::string text;
  Pen pen;
  Color brush;
  Font font;

  // Compact form for test failures, e.g. "line 50,0 50,10000".
  std::string ToString() const;
};

class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(int width = kPictureWidth,
                           int height = kPictureHeight)
      : Canvas(width, height) {}

  const std::vector<CanvasOp>& ops() const { return ops_; }
  void clear() { ops_.clear(); }

 protected:
  void DoLine(int x1, int y1, int x2, int y2) override;
  void DoText(int x, int y, std::string_view utf8) override;
  void DoEllipse(int x1, int y1, int x2, int y2) override;
  void DoRectangle(int x1, int y1, int x2, int y2) override;

 private:
  CanvasOp& Add(CanvasOp::Kind kind, int x1, int y1, int x2, int y2);
  std::vector<CanvasOp> ops_;
};

}  // namespace ladder

#endif  // LADDER_RECORDING_CANVAS_H_
