#include "ladder/glyphs.h"

#include <algorithm>

#include "ladder/layout.h"
#include "ladder/text_codec.h"

namespace ladder {

void DrawLine(Canvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void DrawLabel(Canvas& canvas, int x, int y, std::string_view utf8) {
  canvas.TextOut(x, y, utf8);
}

void DrawCircle(Canvas& canvas, int cx, int cy, int d) {
  const int r = d / 2;
  canvas.Ellipse(cx - r, cy - r, cx + r, cy + r);
}

TextSize MeasureText(std::string_view utf8) {
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
      })) {
    return {7 * static_cast<int>(utf8.size()), 15};  // most tags
  }
  // A replacement mark stands for the one byte that decoded to nothing; in
  // GB18030 it would take four.
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  int replacements = 0;
  for (size_t at = utf8.find(kReplacement); at != std::string_view::npos;
       at = utf8.find(kReplacement, at + kReplacement.size())) {
    ++replacements;
  }
  return {7 * (Gb18030Length(utf8) - 3 * replacements), 15};
}

void DrawElement(Canvas& canvas, int& cursor, int y, ElementKind kind,
                 std::string_view tag, int& row_height) {
  const int x0 = cursor;
  switch (kind) {
    case ElementKind::kNormallyOpen:
    case ElementKind::kNormallyClosed:
      DrawLine(canvas, x0, y - 10, x0, y + 10);
      DrawLine(canvas, x0 + 15, y - 10, x0 + 15, y + 10);
      if (kind == ElementKind::kNormallyClosed) {
        DrawLine(canvas, x0 + 5, y - 5, x0 + 10, y + 5);
      }
      cursor = x0 + 15;
      break;
    case ElementKind::kCoil:
    case ElementKind::kLatchCoil:
    case ElementKind::kUnlatchCoil:
      DrawCircle(canvas, x0 + 10, y, 20);
      if (kind == ElementKind::kLatchCoil)
        DrawLabel(canvas, x0 + 7, y - 7, "S");
      if (kind == ElementKind::kUnlatchCoil) {
        DrawLabel(canvas, x0 + 6, y - 7, "R");
      }
      cursor = x0 + 20;
      break;
  }
  if (!tag.empty()) DrawLabel(canvas, x0 - 5, y - 25, tag);
  row_height = std::max(row_height, 60);
}

void DrawBlock(Canvas& canvas, int& cursor, int y, std::string_view name, int n,
               const std::vector<OperandPair>& pairs, int& row_height) {
  const int x0 = cursor;
  const int w = MeasureText(name).width;
  const int inner = w <= 73 ? 73 : w;
  const int right = x0 + inner + 30;
  const int top = y - kBlockTopAboveWire;
  const int bottom = y + 30;
  DrawLine(canvas, x0, top, right, top);
  DrawLine(canvas, right, top, right, bottom);
  DrawLine(canvas, right, bottom, x0, bottom);
  DrawLine(canvas, x0, bottom, x0, top);
  DrawLabel(canvas, x0 + 15, y - 27, name);
  const int rows = std::min<int>(n, static_cast<int>(pairs.size()));
  for (int j = 1; j <= rows; ++j) {
    const int row_y = static_cast<int>(OperandRowY(y, j));
    const OperandPair& pair = pairs[j - 1];
    DrawLabel(canvas, x0 + 15, row_y, pair.label + "=");
    DrawLabel(canvas, x0 + 32, row_y, pair.value);
  }
  cursor = right;
  row_height = std::max(row_height, 115);
}

int OperandLabelWidth(size_t j) {
  int digits = 1;
  for (size_t rest = j / 10; rest > 0; rest /= 10) ++digits;
  return 17 + 7 * (digits - 1);
}

void DrawRoomyBlock(Canvas& canvas, int& cursor, int y, std::string_view name,
                    const std::vector<OperandPair>& pairs, int& row_height) {
  const int64_t x0 = cursor;
  const int64_t n = static_cast<int64_t>(pairs.size());
  const int64_t w = MeasureText(name).width;
  const int64_t value_x = x0 + 15 + OperandLabelWidth(pairs.size());
  int64_t widest = 0;
  for (const OperandPair& pair : pairs)
    widest = std::max<int64_t>(widest, MeasureText(pair.value).width);
  const int right = ClampCoordinate(
      std::max(x0 + std::max<int64_t>(73, w) + 30, value_x + widest + 2));
  const int top = y - kBlockTopAboveWire;
  const int bottom = n < 4 ? y + 30 : ClampCoordinate(int64_t{y} + 12 * n - 7);
  const int left = static_cast<int>(x0);
  DrawLine(canvas, left, top, right, top);
  DrawLine(canvas, right, top, right, bottom);
  DrawLine(canvas, right, bottom, left, bottom);
  DrawLine(canvas, left, bottom, left, top);
  DrawLabel(canvas, left + 15, y - 27, name);
  for (int64_t j = 1; j <= n; ++j) {
    const int row_y = ClampCoordinate(OperandRowY(y, j));
    const OperandPair& pair = pairs[j - 1];
    DrawLabel(canvas, left + 15, row_y, pair.label + "=");
    DrawLabel(canvas, ClampCoordinate(value_x), row_y, pair.value);
  }
  cursor = right;
  row_height = ClampCoordinate(
      std::max<int64_t>({row_height, 115, int64_t{bottom} - y + 85}));
}

}  // namespace ladder
