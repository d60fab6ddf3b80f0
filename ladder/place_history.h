// The places a viewer has jumped from, for going back and forward through
// them as a browser does: a jump records where it left, going back returns
// there and keeps the place left for going forward again.
#ifndef LADDER_PLACE_HISTORY_H_
#define LADDER_PLACE_HISTORY_H_

#include <cstddef>
#include <optional>
#include <vector>

namespace ladder {

// What a window shows: the selected line (-1 for none) and the scroll
// positions down and across.
struct Place {
  int line = -1;
  int position = 0;
  int across = 0;
  friend bool operator==(const Place&, const Place&) = default;
};

class PlaceHistory {
 public:
  // The oldest places go past this many.
  static constexpr size_t kMostPlaces = 100;

  // A jump leaves `here`: it can be gone back to, and nothing is ahead.
  // Leaving a place for itself (a jump that went nowhere) is not recorded
  // twice.
  void Left(const Place& here) {
    forward_.clear();
    if (!back_.empty() && back_.back() == here) return;
    back_.push_back(here);
    if (back_.size() > kMostPlaces) back_.erase(back_.begin());
  }
  // The place before `here`, which is kept for Forward; nothing at the start.
  std::optional<Place> Back(const Place& here) {
    return Step(back_, forward_, here);
  }
  // The place Back left, which is kept for Back; nothing at the end.
  std::optional<Place> Forward(const Place& here) {
    return Step(forward_, back_, here);
  }
  bool can_go_back() const { return !back_.empty(); }
  bool can_go_forward() const { return !forward_.empty(); }
  void Clear() {
    back_.clear();
    forward_.clear();
  }

 private:
  static std::optional<Place> Step(std::vector<Place>& from,
                                   std::vector<Place>& to, const Place& here) {
    if (from.empty()) return std::nullopt;
    const Place there = from.back();
    from.pop_back();
    to.push_back(here);
    return there;
  }

  std::vector<Place> back_;
  std::vector<Place> forward_;
};

}  // namespace ladder

#endif  // LADDER_PLACE_HISTORY_H_
