// Runs the window tests inside one QApplication with the program's fonts and
// look.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/flat_style.h"
#include "raster/font_map.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication application(argc, argv);
  raster::InstallFontSubstitutions();
  rungwise::InstallFlatLook();
  return RUN_ALL_TESTS();
}
