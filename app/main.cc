// Entry of both programs; RUNGWISE_BASIC picks the edition.
#include <QApplication>

#include "app/display_guard.h"
#include "app/flat_style.h"
#include "app/frm_main.h"
#include "raster/font_map.h"

#ifndef RUNGWISE_BASIC
#define RUNGWISE_BASIC 0
#endif

namespace {

constexpr rungwise::Edition kEdition =
    RUNGWISE_BASIC ? rungwise::Edition::kBasic : rungwise::Edition::kFull;

}  // namespace

int main(int argc, char* argv[]) {
  rungwise::GuardStartUp(argc > 0 ? argv[0] : nullptr);
  QApplication application(argc, argv);
  rungwise::EndStartUp();
  raster::InstallFontSubstitutions();
  rungwise::InstallFlatLook();
  rungwise::TFrmMain window(kEdition);
  window.show();
  return QApplication::exec();
}
