// The libFuzzer entry points of one fuzz target; RUNGWISE_FUZZ_TARGET names
// it (see fuzz/CMakeLists.txt). An input that breaks a promise of the target
// aborts with a description, so libFuzzer keeps it as a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/targets.h"

namespace {

const rungwise::fuzz::Target* current_target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  current_target = rungwise::fuzz::FindTarget(RUNGWISE_FUZZ_TARGET);
  if (current_target == nullptr) {
    std::fprintf(stderr, "no fuzz target named %s\n", RUNGWISE_FUZZ_TARGET);
    std::abort();
  }
  if (current_target->needs_gui) rungwise::fuzz::StartOffscreenApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken = current_target->run(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "%s: %s\n", RUNGWISE_FUZZ_TARGET, broken.c_str());
    std::abort();
  }
  return 0;
}
