// The two icon lists of the window: `il1` for the tool bar and `ImageList1`
// for the menus, 16 x 16 pictures kept as resources.
#ifndef APP_IMAGE_LISTS_H_
#define APP_IMAGE_LISTS_H_

#include <QIcon>
#include <span>

namespace rungwise {

class ImageList {
 public:
  // `files` names the pictures in `folder` in the order of their indices.
  constexpr ImageList(const char* folder, std::span<const char* const> files)
      : folder_(folder), files_(files) {}

  int count() const { return static_cast<int>(files_.size()); }
  // Icon `index`; a null icon when the list has no such index.
  QIcon Icon(int index) const;

 private:
  const char* folder_;
  std::span<const char* const> files_;
};

// The pictures of each list in index order, named by what they show.
inline constexpr const char* kToolBarIcons[] = {
    "page",
    "open-folder",
    "floppy-disk",
    "two-floppy-disks",
    "arrow-right",
    "double-arrow-right",
    "arrow-up",
    "arrow-down",
    "open-contact",
    "closed-contact",
    "coil",
    "corner-left",
    "corner-right",
    "warning-sign",
    "question-mark",
    "torch",
    "torch-arrow-down",
    "torch-dots",
    "red-cross",
    "checklist",
    "scissors",
    "two-pages",
    "clipboard",
    "dotted-wire-contact",
    "branch",
    "unlatch-coil",
    "latch-coil",
};

inline constexpr const char* kMenuIcons[] = {
    "scissors",          "two-pages",        "clipboard",
    "undo-arrow",        "redo-arrow",       "page",
    "open-folder-arrow", "floppy-disk",      "page-magnifier",
    "page-pencil",       "magnifier",        "magnifier-arrow",
    "printer",           "triangle-down",    "triangle-up",
    "page-arrow",        "floppy-disk-plus", "printer-pencil",
    "numbers-arrows",    "monitor",          "one-to-two",
    "help-book",         "pushpin",
};

inline constexpr ImageList il1("toolbar", kToolBarIcons);
inline constexpr ImageList ImageList1("menu", kMenuIcons);

// The program's own icon in all the sizes it is drawn in.
QIcon ApplicationIcon();

}  // namespace rungwise

#endif  // APP_IMAGE_LISTS_H_
