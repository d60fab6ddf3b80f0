#include "cli/svg_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cli/xml_text.h"
#include "ladder/line_geometry.h"

namespace cli {
namespace {

using ladder::CanvasOp;

// Coordinates are kept in half pixels so that pixel centres stay exact.
std::string Halves(int64_t twice) {
  std::string text = twice < 0 ? "-" : "";
  const uint64_t magnitude = static_cast<uint64_t>(std::llabs(twice));
  text += std::to_string(magnitude / 2);
  if (magnitude % 2 != 0) text += ".5";
  return text;
}

std::string Whole(int64_t value) { return std::to_string(value); }

std::string Hex(ladder::Color color) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", color.r, color.g, color.b);
  return text;
}

// Exclusive-or with white, blue and pink on this picture's colours gives what
// the difference blend gives.
std::string Blend(const CanvasOp& op) {
  return op.pen.mode == ladder::PenMode::kXor
             ? " style=\"mix-blend-mode:difference\""
             : "";
}

std::string CssString(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

class Writer {
 public:
  Writer(int width, int height, const TextMeasure& measure, SvgContent content)
      : measure_(measure),
        width_(width),
        height_(height),
        visible_only_(content == SvgContent::kVisible) {
    out_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        Whole(width) + "\" height=\"" + Whole(height) + "\" viewBox=\"0 0 " +
        Whole(width) + " " + Whole(height) + "\">\n" +
        "<rect x=\"0\" y=\"0\" width=\"" + Whole(width) + "\" height=\"" +
        Whole(height) + "\" fill=\"#ffffff\"/>\n";
  }

  void Add(const CanvasOp& op) {
    switch (op.kind) {
      case CanvasOp::Kind::kLine:
        Line(op);
        break;
      case CanvasOp::Kind::kText:
        Text(op);
        break;
      case CanvasOp::Kind::kEllipse:
        Ellipse(op);
        break;
      case CanvasOp::Kind::kRectangle:
        Rectangle(op);
        break;
    }
  }

  std::string Finish() { return std::move(out_) + "</svg>\n"; }

 private:
  // The pixels of ladder/line_geometry.h: a horizontal or vertical line is
  // a stroke over the pixels it covers; a diagonal one, a stroke between
  // the centres of the first and last stamps of the pen, with square caps.
  void Line(const CanvasOp& op) {
    const int64_t dx = int64_t{op.x2} - op.x1;
    const int64_t dy = int64_t{op.y2} - op.y1;
    if (dx == 0 && dy == 0) return;
    const int width = std::max(1, op.pen.width);
    // The pen reaches at most `width` pixels beyond the line's points.
    if (!Meets(std::min(op.x1, op.x2) - int64_t{width},
               std::min(op.y1, op.y2) - int64_t{width},
               std::max(op.x1, op.x2) + int64_t{width},
               std::max(op.y1, op.y2) + int64_t{width})) {
      return;
    }
    // The middle of the pen's extent around p, in half pixels.
    const auto centre = [width](int64_t p) {
      const ladder::PixelRun across = ladder::PenAcross(p, width);
      return across.first + across.last + 1;
    };
    std::string ends;
    if (dx == 0 || dy == 0) {
      // Pixel edges of the covered run along the line.
      const ladder::PixelRun along = dy == 0 ? ladder::RunAlong(op.x1, op.x2)
                                             : ladder::RunAlong(op.y1, op.y2);
      int64_t first = along.first;
      int64_t last = along.last + 1;
      if (visible_only_) {
        // Cut beyond the edges, where no pixel of it shows.
        const int64_t extent = dy == 0 ? width_ : height_;
        first = std::max<int64_t>(first, -1);
        last = std::min<int64_t>(last, extent + 1);
      }
      const std::string across = Halves(centre(dy == 0 ? op.y1 : op.x1));
      ends = dy == 0 ? "x1=\"" + Whole(first) + "\" y1=\"" + across +
                           "\" x2=\"" + Whole(last) + "\" y2=\"" + across
                     : "x1=\"" + across + "\" y1=\"" + Whole(first) +
                           "\" x2=\"" + across + "\" y2=\"" + Whole(last);
      ends += "\"";
    } else {
      // The last point drawn: one step short along the major axis, the
      // minor offset that of the digital line's last step.
      const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
      const auto back = [n](int64_t d) {
        const int64_t offset =
            ladder::DigitalLine(n, std::llabs(d)).last_minor();
        return d < 0 ? -offset : offset;
      };
      ends = "x1=\"" + Halves(centre(op.x1)) + "\" y1=\"" +
             Halves(centre(op.y1)) + "\" x2=\"" +
             Halves(centre(op.x1 + back(dx))) + "\" y2=\"" +
             Halves(centre(op.y1 + back(dy))) + "\" stroke-linecap=\"square\"";
    }
    out_ += "<line " + ends + " stroke=\"" + Hex(op.pen.color) +
            "\" stroke-width=\"" + Whole(width) + "\"" + Blend(op) + "/>\n";
  }

  // Text is set by the top-left corner of its cell, which is filled with the
  // brush colour first.
  void Text(const CanvasOp& op) {
    if (op.text.empty()) return;
    // No glyph reaches further than kTextReach above, below or left of the
    // cell's top-left corner; a text far outside is not even measured.
    const int64_t x = op.x1;
    const int64_t y = op.y1;
    if (!Meets(x - ladder::kTextReach, y - ladder::kTextReach,
               std::max<int64_t>(x, width_), y + ladder::kTextReach)) {
      return;
    }
    const TextLayout layout = measure_(op.font, op.text);
    if (!Meets(x - ladder::kTextReach, y - ladder::kTextReach,
               x + layout.advance + ladder::kTextReach,
               y + std::max(layout.height, ladder::kTextReach))) {
      return;
    }
    out_ += "<rect x=\"" + Whole(op.x1) + "\" y=\"" + Whole(op.y1) +
            "\" width=\"" + Whole(layout.advance) + "\" height=\"" +
            Whole(layout.height) + "\" fill=\"" + Hex(op.brush) + "\"/>\n";
    const std::string families =
        CssString(op.font.face) + ", " + CssString(layout.family);
    out_ += "<text x=\"" + Whole(op.x1) + "\" y=\"" +
            Whole(int64_t{op.y1} + layout.ascent) + "\" font-family=\"" +
            XmlEscape(families) + "\" font-size=\"" + Whole(layout.pixel_size) +
            "px\" fill=\"" + Hex(op.font.color) + "\" xml:space=\"preserve\">" +
            XmlEscape(op.text) + "</text>\n";
  }

  // The ellipse inscribed in (x1, y1)-(x2 - 1, y2 - 1), its 1-pixel outline
  // along the inside of that box.
  void Ellipse(const CanvasOp& op) {
    if (op.x1 >= op.x2 || op.y1 >= op.y2) return;
    if (!Meets(op.x1, op.y1, op.x2, op.y2)) return;
    if (Thin(op)) return;
    out_ += "<ellipse cx=\"" + Halves(int64_t{op.x1} + op.x2) + "\" cy=\"" +
            Halves(int64_t{op.y1} + op.y2) + "\" rx=\"" +
            Halves(int64_t{op.x2} - op.x1 - 1) + "\" ry=\"" +
            Halves(int64_t{op.y2} - op.y1 - 1) + "\" fill=\"" + Hex(op.brush) +
            "\" stroke=\"" + Hex(op.pen.color) + "\" stroke-width=\"1\"" +
            Blend(op) + "/>\n";
  }

  // The box (x1, y1)-(x2 - 1, y2 - 1), its 1-pixel outline in the pen
  // colour and the inside in the brush colour.
  void Rectangle(const CanvasOp& op) {
    if (op.x1 >= op.x2 || op.y1 >= op.y2) return;
    if (!Meets(op.x1, op.y1, op.x2, op.y2)) return;
    if (Thin(op)) return;
    out_ += "<rect x=\"" + Halves(2 * int64_t{op.x1} + 1) + "\" y=\"" +
            Halves(2 * int64_t{op.y1} + 1) + "\" width=\"" +
            Whole(int64_t{op.x2} - op.x1 - 1) + "\" height=\"" +
            Whole(int64_t{op.y2} - op.y1 - 1) + "\" fill=\"" + Hex(op.brush) +
            "\" stroke=\"" + Hex(op.pen.color) + "\" stroke-width=\"1\"" +
            Blend(op) + "/>\n";
  }

  // A box at most two pixels across is all outline: drawn as a solid box in
  // the pen colour. Returns whether it was.
  bool Thin(const CanvasOp& op) {
    const int64_t w = int64_t{op.x2} - op.x1;
    const int64_t h = int64_t{op.y2} - op.y1;
    if (w > 2 && h > 2) return false;
    out_ += "<rect x=\"" + Whole(op.x1) + "\" y=\"" + Whole(op.y1) +
            "\" width=\"" + Whole(w) + "\" height=\"" + Whole(h) +
            "\" fill=\"" + Hex(op.pen.color) + "\"" + Blend(op) + "/>\n";
    return true;
  }

  // Whether pixels from (left, top) to (right, bottom), bounds inclusive,
  // can show in the view box; always, when everything is kept.
  bool Meets(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
    return !visible_only_ ||
           (right >= 0 && left < width_ && bottom >= 0 && top < height_);
  }

  const TextMeasure& measure_;
  int width_;
  int height_;
  bool visible_only_;
  std::string out_;
};

}  // namespace

std::string WriteSvg(const std::vector<CanvasOp>& ops, int width, int height,
                     const TextMeasure& measure, SvgContent content) {
  Writer writer(width, height, measure, content);
  for (const CanvasOp& op : ops) writer.Add(op);
  return writer.Finish();
}

}  // namespace cli
