// The two icon lists of the window: `il1` for the tool bar and `ImageList1`
// for the menus, 16 x 16 pictures kept as resources.
#ifndef APP_IMAGE_LISTS_H_
#define APP_IMAGE_LISTS_H_

#include <QIcon>

namespace rungwise {

class ImageList {
 public:
  constexpr ImageList(const char* folder, int count)
      : folder_(folder), count_(count) {}

  int count() const { return count_; }
  // Icon `index`; a null icon when the list has no such index.
  QIcon Icon(int index) const;

 private:
  const char* folder_;
  int count_;
};

inline constexpr ImageList il1("toolbar", 27);
inline constexpr ImageList ImageList1("menu", 23);

// The program's own icon in all the sizes it is drawn in.
QIcon ApplicationIcon();

}  // namespace rungwise

#endif  // APP_IMAGE_LISTS_H_
