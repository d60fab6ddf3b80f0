// The changes marked on the new version's own diagram, as the window shows
// it when it compares: the elements that differ framed, added rungs framed
// whole, and a bar where rungs were removed; and the places Find next steps
// through, one a change.
#ifndef COMPARE_CHANGE_MARKS_H_
#define COMPARE_CHANGE_MARKS_H_

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "compare/diff.h"
#include "compare/version.h"
#include "ladder/canvas.h"
#include "ladder/fit.h"
#include "ladder/ladder_view.h"
#include "ladder/layout.h"

namespace compare {

class ChangeMarks {
 public:
  explicit ChangeMarks(const ProgramDiff& diff);

  // Lines of the new version, ascending: each change's rung (for removed
  // rungs, the rung that now follows them, or the routine's remark; for a
  // removed routine, the first line of the routine that now follows it).
  const std::vector<int>& stops() const { return stops_; }
  // The first stop after `line`, else the first stop; -1 when none.
  int NextStop(int line) const;
  // The line to bring into view for the stop: the first element framed in
  // a changed rung, else the stop itself.
  int StopFocus(int stop) const;

  // Draws the marks over a pass of the new version's listing that wrote
  // `table` (its first `count` entries), on the pass's canvas with its
  // origin; rung marks reach to `right_rail` (moved right when the listing
  // made room).
  // Frames keep clear of the cells of `texts` (diagram coordinates), the
  // texts the diagram shows there.
  void Draw(ladder::Canvas& canvas, const ladder::BoxTable& table, int count,
            int right_rail = ladder::kRightRail,
            std::span<const ladder::FitCheck::Cell> texts = {}) const;

 private:
  enum class Shape {
    kElement,       // a frame around the line's element
    kComment,       // the same around a //LINE comment (see MarkFrame)
    kRung,          // a frame around the rung whose SOR the line is
    kRemoved,       // a bar above the rung or remark of the line
    kRemovedAfter,  // a bar below the rung whose SOR the line is
    kChanged,       // a bar left of the rung whose SOR the line is
  };
  struct Mark {
    int line = 0;
    Shape shape = Shape::kElement;
  };
  std::vector<Mark> marks_;
  std::vector<int> stops_;
  std::map<int, int> focus_;  // stop -> its first framed element
};

// `frame`, a rectangle drawn with a pen 2 pixels wide, moved clear of the
// cells of `texts`: the texts it mostly holds are taken in whole; where a
// text outside runs into it, the side it meets goes back short of it; when
// its own and another's texts leave no room between them, it passes below
// its own. As far as the texts leave room at all.
ladder::ElementBox ClearOfTexts(ladder::ElementBox frame,
                                std::span<const ladder::FitCheck::Cell> texts);

// Both versions read and compared, kept together since the diff points into
// them.
struct Comparison {
  Version old_version;
  Version new_version;
  ProgramDiff diff;

  // Throws what exports::LoadProgram throws.
  static std::unique_ptr<Comparison> Load(const std::string& old_path,
                                          const std::string& new_path);
};

}  // namespace compare

#endif  // COMPARE_CHANGE_MARKS_H_
