// The bodies of the fuzz targets. Each runs one input through a part of
// Rungwise and checks what the headers of that part promise; it returns an
// empty string when every promise held, else a description of the first one
// that broke. An unexpected exception or a sanitizer report is left to
// escape. The libFuzzer entry points (fuzzer.cc) abort on a description, and
// the regression test (tests/regressions/) replays kept inputs through the
// same bodies, so both judge an input alike.
#ifndef FUZZ_TARGETS_H_
#define FUZZ_TARGETS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace rungwise::fuzz {

// Inputs are cut to this many bytes, as libFuzzer's -max_len=65536 does.
inline constexpr size_t kMaxInputBytes = 65536;

// Listing::FromBytes, Tokenize and ToUtf8 of every line and token, against
// plain reference versions of the documented splitting rules.
std::string RunListing(std::string_view bytes);

// The whole pass of ladder::LadderView on a RecordingCanvas, then presses, a
// drag and a scroll position chosen from the input's hash: a cached LadderView
// and one that runs the whole pass on every redraw must agree on the table, the
// selection, the window texts and the operations that reach the picture.
std::string RunLayout(std::string_view bytes);

// The same on raster::ImageCanvas (690x389): the two pictures must be equal
// pixel for pixel. Needs a QGuiApplication (StartOffscreenApplication).
std::string RunRaster(std::string_view bytes);

// ladder::CheckListing: findings in line order, and its errors are the lines
// at which the layout pass stops once the earlier error lines are blanked.
std::string RunCheck(std::string_view bytes);

// exports::ReadProgram: an export is read into a UTF-8 listing that draws
// to its END, with origins at their lines, or refused with a message that
// gives its place; a listing stays as it is.
std::string RunExports(std::string_view bytes);

struct Target {
  std::string_view name;  // the fuzzer's name, e.g. "fuzz_layout"
  std::string (*run)(std::string_view bytes);
  bool needs_gui;  // run needs a QGuiApplication
};

std::span<const Target> Targets();
// nullptr when no target has that name.
const Target* FindTarget(std::string_view name);

// Creates an offscreen QGuiApplication (QT_QPA_PLATFORM defaults to
// "offscreen") unless an application exists; it lives until the process
// ends.
void StartOffscreenApplication();

}  // namespace rungwise::fuzz

#endif  // FUZZ_TARGETS_H_
