// View > how an export's long rungs wrap. A plain listing never wraps, so
// for one the choice is kept and changes nothing.
#include <QAction>
#include <QActionGroup>
#include <algorithm>

#include "app/error_box.h"
#include "app/frm_main.h"
#include "app/image_control.h"
#include "ladder/listing.h"

namespace rungwise {

int TFrmMain::WrapWidth() const {
  switch (wrap_) {
    case Wrap::kWindow:
      return std::max(ladder::Listing::kLeastWrap, Image1_->width());
    case Wrap::kDefault:
      return ladder::Listing::kDefaultWrap;
    case Wrap::kNone:
      break;
  }
  return ladder::Listing::kNoWrap;
}

void TFrmMain::ApplyWrap() {
  // The menu shows the choice made.
  const char* const chosen = wrap_ == Wrap::kWindow    ? "WrapAtWindow1"
                             : wrap_ == Wrap::kDefault ? "WrapAt12001"
                                                       : "WrapNone1";
  for (const char* name : {"WrapAtWindow1", "WrapAt12001", "WrapNone1"}) {
    if (auto* action = findChild<QAction*>(QString::fromLatin1(name))) {
      action->setCheckable(true);
      action->setChecked(qstrcmp(name, chosen) == 0);
    }
  }
  const int width = WrapWidth();
  if (!listing_ || listing_->sections() == nullptr ||
      listing_->wrap_width() == width) {
    return;
  }
  ReportingErrors(
      [&] { LayOutAgain([&] { listing_->set_wrap_width(width); }); });
}

void TFrmMain::WrapAtWindow1Click() {
  wrap_ = Wrap::kWindow;
  ApplyWrap();
}

void TFrmMain::WrapAt12001Click() {
  wrap_ = Wrap::kDefault;
  ApplyWrap();
}

void TFrmMain::WrapNone1Click() {
  wrap_ = Wrap::kNone;
  ApplyWrap();
}

}  // namespace rungwise
