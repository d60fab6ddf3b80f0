// Entry of both programs; RUNGWISE_BASIC picks the edition.
#include <QApplication>
#include <QString>
#include <QStringList>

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

// ladderview [FILE]: FILE, a listing or an export, or else temp.txt in the
// current folder.
int main(int argc, char* argv[]) {
  rungwise::GuardStartUp(argc > 0 ? argv[0] : nullptr);
  QApplication application(argc, argv);
  rungwise::EndStartUp();
  raster::InstallFontSubstitutions();
  rungwise::InstallFlatLook();
  // Qt has taken its own options out of the arguments.
  const QStringList arguments = QApplication::arguments();
  rungwise::TFrmMain window(
      kEdition, arguments.size() > 1
                    ? arguments.at(1)
                    : QString::fromLatin1(rungwise::TFrmMain::kListingFile));
  window.show();
  return QApplication::exec();
}
