// What the ladder needs of the window it is shown in.
#ifndef LADDER_WINDOW_SERVICES_H_
#define LADDER_WINDOW_SERVICES_H_

#include <string_view>

namespace ladder {

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Empties the picture and lays the listing out on it again.
  virtual void Redraw() = 0;
  // The scroll bar's range, applied in this order.
  virtual void SetRange(int maximum, int minimum, int large_change) = 0;
  virtual void SetCaption(std::string_view utf8) = 0;
  // Panel 0 shows the selected box, panel 1 the pointer.
  virtual void SetPanelText(int panel, std::string_view utf8) = 0;
};

}  // namespace ladder

#endif  // LADDER_WINDOW_SERVICES_H_
