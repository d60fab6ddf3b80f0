#include "fuzz/targets.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <array>

namespace rungwise::fuzz {
namespace {

constexpr std::array<Target, 5> kTargets = {{
    {"fuzz_listing", &RunListing, false},
    {"fuzz_layout", &RunLayout, false},
    {"fuzz_raster", &RunRaster, true},
    {"fuzz_check", &RunCheck, false},
    {"fuzz_exports", &RunExports, false},
}};

}  // namespace

std::span<const Target> Targets() { return kTargets; }

const Target* FindTarget(std::string_view name) {
  for (const Target& target : kTargets) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

void StartOffscreenApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // QGuiApplication keeps references to argc and argv.
  static int argc = 1;
  static char name[] = "rungwise-fuzz";
  static char* argv[] = {name, nullptr};
  // Never deleted: inputs run until the process ends.
  static QGuiApplication* const application = new QGuiApplication(argc, argv);
  static_cast<void>(application);
}

}  // namespace rungwise::fuzz
