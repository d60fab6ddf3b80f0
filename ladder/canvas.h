// The drawing surface the ladder is laid out on, and the state it carries.
//
// Drawing follows the raster rules of the picture: a line leaves out its end
// point, rectangles and ellipses leave out their right and bottom edges, the
// cell behind a text is filled with the brush colour, and in exclusive-or
// mode outline and fill each combine with the picture exactly once.
#ifndef LADDER_CANVAS_H_
#define LADDER_CANVAS_H_

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace ladder {

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kGreen{0, 128, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kPink{255, 127, 255};

enum class PenMode { kCopy, kXor };

// No canvas draws any pixel of a text further than this above or below the
// top of its cell, nor further than this left of it: glyphs that overhang
// more (stacked combining marks) are cut there. Knowing it, a redraw can
// leave out texts far outside the picture.
inline constexpr int kTextReach = 96;

// The picture of the window at its design size.
inline constexpr int kPictureWidth = 690;
inline constexpr int kPictureHeight = 389;

struct Pen {
  Color color = kBlack;
  int width = 1;
  PenMode mode = PenMode::kCopy;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// Face names are UTF-8; sizes are points (96 dots per inch on the picture).
struct Font {
  std::string face = "MS Sans Serif";
  int size = 8;
  Color color = kBlack;
  friend bool operator==(const Font&, const Font&) = default;
};

// Abstract canvas. The base keeps pen, brush, font, the current position and
// the origin; subclasses only rasterise (or record) the four operations, in
// picture coordinates.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {}
  virtual ~Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // The rows of the picture that are shown (a page's rows of a canvas as
  // tall as the pass needs): a pass may leave out what lies wholly outside
  // them, the lines of a text block taller than many pages. Every row
  // unless set.
  void SetShownRows(int top, int bottom) {
    shown_top_ = top;
    shown_bottom_ = bottom;
  }
  int shown_top() const { return shown_top_; }
  int shown_bottom() const { return shown_bottom_; }

  // Back to a fresh canvas's pen, brush, font, origin and position.
  void ResetState() {
    pen_ = Pen{};
    brush_ = kWhite;
    font_ = Font{};
    origin_x_ = origin_y_ = 0;
    pos_x_ = pos_y_ = 0;
  }

  const Pen& pen() const { return pen_; }
  Color brush() const { return brush_; }
  const Font& font() const { return font_; }

  void SetPenColor(Color color) { pen_.color = color; }
  void SetPenWidth(int width) { pen_.width = width; }
  void SetPenMode(PenMode mode) { pen_.mode = mode; }
  void SetBrushColor(Color color) { brush_ = color; }
  void SetFontFace(std::string_view face) {
    if (font_.face != face) font_.face.assign(face);
  }
  void SetFontSize(int points) { font_.size = points; }
  void SetFontColor(Color color) { font_.color = color; }

  // Diagram coordinates of the picture's top-left pixel: every later
  // operation is shifted by (-x, -y). Scrolling uses it.
  void SetOrigin(int x, int y) {
    origin_x_ = x;
    origin_y_ = y;
  }
  int origin_x() const { return origin_x_; }
  int origin_y() const { return origin_y_; }

  void MoveTo(int x, int y) {
    pos_x_ = x;
    pos_y_ = y;
  }
  // Draws from the current position up to, not including, (x, y).
  void LineTo(int x, int y);
  void TextOut(int x, int y, std::string_view utf8);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);

 protected:
  // Picture coordinates, origin already applied.
  virtual void DoLine(int x1, int y1, int x2, int y2) = 0;
  virtual void DoText(int x, int y, std::string_view utf8) = 0;
  virtual void DoEllipse(int x1, int y1, int x2, int y2) = 0;
  virtual void DoRectangle(int x1, int y1, int x2, int y2) = 0;

 private:
  int width_;
  int height_;
  int shown_top_ = INT_MIN;
  int shown_bottom_ = INT_MAX;
  Pen pen_;
  Color brush_ = kWhite;
  Font font_;
  int origin_x_ = 0;
  int origin_y_ = 0;
  int pos_x_ = 0;
  int pos_y_ = 0;
};

}  // namespace ladder

#endif  // LADDER_CANVAS_H_
