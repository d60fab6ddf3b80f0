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

std::vector<std::string> DescriptionLines(std::string_view utf8, int width) {
  std::vector<std::string> lines;
  width = std::max(width, 7);
  const std::string_view kEllipsis = "\xE2\x80\xA6";
  const int ellipsis = MeasureText(kEllipsis).width;
  std::string line;
  int line_width = 0;
  bool more = false;  // text is left over once the lines are full
  size_t i = 0;
  const auto next_char = [&](size_t at) {
    size_t length = DecodeUtf8(utf8.substr(at)).length;
    return length == 0 ? size_t{1} : length;
  };
  while (i < utf8.size()) {
    if (static_cast<int>(lines.size()) == kDescriptionLines) {
      more = true;
      break;
    }
    if (utf8[i] == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      line_width = 0;
      ++i;
      continue;
    }
    // The next word, and the spaces before it.
    size_t spaces = i;
    while (spaces < utf8.size() && utf8[spaces] == ' ') ++spaces;
    size_t end = spaces;
    while (end < utf8.size() && utf8[end] != ' ' && utf8[end] != '\n') {
      end += next_char(end);
    }
    end = std::min(end, utf8.size());
    const std::string_view gap = utf8.substr(i, spaces - i);
    const std::string_view word = utf8.substr(spaces, end - spaces);
    const int gap_width = line.empty() ? 0 : MeasureText(gap).width;
    const int word_width = MeasureText(word).width;
    if (line_width + gap_width + word_width <= width) {
      if (!line.empty()) line.append(gap);
      line.append(word);
      line_width += gap_width + word_width;
      i = end;
      continue;
    }
    if (!line.empty() && word_width <= width) {
      // The word starts the next line.
      lines.push_back(std::move(line));
      line.clear();
      line_width = 0;
      i = spaces;
      continue;
    }
    // A word wider than the line: as much of it as fits here.
    if (!line.empty()) {
      line.append(gap);
      line_width += gap_width;
    }
    size_t at = spaces;
    while (at < end) {
      const size_t length = next_char(at);
      const int w = MeasureText(utf8.substr(at, length)).width;
      if (line_width + w > width && line_width > 0) break;
      line.append(utf8.substr(at, length));
      line_width += w;
      at += length;
    }
    lines.push_back(std::move(line));
    line.clear();
    line_width = 0;
    i = at;
    while (i < utf8.size() && utf8[i] == ' ') ++i;
  }
  if (!more && !line.empty()) lines.push_back(std::move(line));
  while (!more && !lines.empty() && lines.back().empty()) lines.pop_back();
  if (more && !lines.empty()) {
    // Room for the ellipsis at the end of the last line.
    std::string& last = lines.back();
    while (!last.empty() && MeasureText(last).width + ellipsis > width) {
      size_t cut = last.size() - 1;
      while (cut > 0 &&
             (static_cast<unsigned char>(last[cut]) & 0xC0) == 0x80) {
        --cut;
      }
      last.resize(cut);
    }
    while (!last.empty() && last.back() == ' ') last.pop_back();
    last.append(kEllipsis);
  }
  return lines;
}

void DrawDescription(Canvas& canvas, int x, int y,
                     const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const Color color = canvas.font().color;
  canvas.SetFontColor(kDescriptionColor);
  const int n = static_cast<int>(lines.size());
  for (int k = 0; k < n; ++k) {
    DrawLabel(canvas, x, y - 12 * (n - k), lines[static_cast<size_t>(k)]);
  }
  canvas.SetFontColor(color);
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
    // The fixed box has no room for a description: drawn over the row
    // above, it makes the block one the fixed layout cannot show.
    if (!pair.description.empty()) {
      DrawDescription(canvas, x0 + 15, row_y,
                      DescriptionLines(pair.description, inner));
    }
  }
  cursor = right;
  row_height = std::max(row_height, 115);
}

int OperandLabelWidth(size_t j) {
  int digits = 1;
  for (size_t rest = j / 10; rest > 0; rest /= 10) ++digits;
  return 17 + 7 * (digits - 1);
}

int OperandLabelWidth(std::string_view label, size_t j) {
  if (label == "S" + std::to_string(j)) return OperandLabelWidth(j);
  return MeasureText(label).width + 7 + 3;
}

void DrawRoomyBlock(Canvas& canvas, int& cursor, int y, std::string_view name,
                    const std::vector<OperandPair>& pairs, int& row_height) {
  const int64_t x0 = cursor;
  const int64_t n = static_cast<int64_t>(pairs.size());
  const int64_t w = MeasureText(name).width;
  int64_t label_width = OperandLabelWidth(pairs.size());
  for (size_t j = 1; j <= pairs.size(); ++j) {
    label_width = std::max<int64_t>(label_width,
                                    OperandLabelWidth(pairs[j - 1].label, j));
  }
  const int64_t value_x = x0 + 15 + label_width;
  int64_t widest = 0;
  for (const OperandPair& pair : pairs)
    widest = std::max<int64_t>(widest, MeasureText(pair.value).width);
  const int right = ClampCoordinate(
      std::max(x0 + std::max<int64_t>(73, w) + 30, value_x + widest + 2));
  // Descriptions stand above their rows, wrapped to the box.
  const int text_width = ClampCoordinate(int64_t{right} - (x0 + 15) - 2);
  std::vector<std::vector<std::string>> notes(pairs.size());
  int64_t note_lines = 0;
  for (size_t j = 0; j < pairs.size(); ++j) {
    if (pairs[j].description.empty()) continue;
    notes[j] = DescriptionLines(pairs[j].description, text_width);
    note_lines += static_cast<int64_t>(notes[j].size());
  }
  const int64_t rows = n + note_lines;
  const int top = y - kBlockTopAboveWire;
  const int bottom =
      rows < 4 ? y + 30 : ClampCoordinate(int64_t{y} + 12 * rows - 7);
  const int left = static_cast<int>(x0);
  DrawLine(canvas, left, top, right, top);
  DrawLine(canvas, right, top, right, bottom);
  DrawLine(canvas, right, bottom, left, bottom);
  DrawLine(canvas, left, bottom, left, top);
  DrawLabel(canvas, left + 15, y - 27, name);
  int64_t above = 0;  // description lines above the row
  for (int64_t j = 1; j <= n; ++j) {
    const std::vector<std::string>& note = notes[static_cast<size_t>(j - 1)];
    above += static_cast<int64_t>(note.size());
    const int row_y = ClampCoordinate(OperandRowY(y, j + above));
    const OperandPair& pair = pairs[j - 1];
    DrawDescription(canvas, left + 15, row_y, note);
    DrawLabel(canvas, left + 15, row_y, pair.label + "=");
    DrawLabel(canvas, ClampCoordinate(value_x), row_y, pair.value);
  }
  cursor = right;
  row_height = ClampCoordinate(
      std::max<int64_t>({row_height, 115, int64_t{bottom} - y + 85}));
}

}  // namespace ladder
