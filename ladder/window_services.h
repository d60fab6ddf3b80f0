// What the window model needs of the window it is shown in.
#ifndef LADDER_WINDOW_SERVICES_H_
#define LADDER_WINDOW_SERVICES_H_

#include <string_view>

#include "ladder/canvas.h"

namespace ladder {

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Empties the picture: the canvas of a new white bitmap of the picture's
  // size, valid until the next call.
  virtual Canvas& NewPicture() = 0;
  // The canvas of the picture as the last drawing left it, when the window
  // still shows that picture at the size it was drawn, for a change drawn
  // over it; null when it keeps none.
  virtual Canvas* PictureDrawn() { return nullptr; }
  // A change was drawn over that picture: show it.
  virtual void PictureChanged() {}
  // The scroll bar's range, applied in this order.
  virtual void SetRange(int maximum, int minimum, int large_change) = 0;
  // The horizontal scroll bar's range from 0; a maximum of 0 means the
  // diagram needs none. Set after the picture is drawn, like SetRange.
  virtual void SetAcrossRange(int /*maximum*/, int /*large_change*/) {}
  virtual void SetCaption(std::string_view utf8) = 0;
  // Panel 0 shows the selected box, panel 1 the pointer.
  virtual void SetPanelText(int panel, std::string_view utf8) = 0;
};

}  // namespace ladder

#endif  // LADDER_WINDOW_SERVICES_H_
