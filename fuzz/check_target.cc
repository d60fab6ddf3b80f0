// fuzz_check: ladder::CheckListing, judged against the layout pass it
// describes.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support.h"
#include "fuzz/targets.h"
#include "ladder/canvas.h"
#include "ladder/check.h"
#include "ladder/error.h"
#include "ladder/ladder_view.h"
#include "ladder/listing.h"
#include "ladder/tokenizer.h"

namespace rungwise::fuzz {
namespace {

// Error lines whose stop of the pass is confirmed one by one; past them, one
// pass with every error line blanked confirms that no other line stops it.
constexpr size_t kErrorsFollowed = 3;

// Draws nothing: the pass only has to run.
class NullCanvas : public ladder::Canvas {
 public:
  NullCanvas() : Canvas(ladder::kPictureWidth, ladder::kPictureHeight) {}

 protected:
  void DoLine(int, int, int, int) override {}
  void DoText(int, int, std::string_view) override {}
  void DoEllipse(int, int, int, int) override {}
  void DoRectangle(int, int, int, int) override {}
};

// The line at which the layout pass stops, or -1 when it draws every line.
int PassStop(const ladder::Listing& listing) {
  ladder::LadderView ladder;
  ladder.SetListing(&listing);
  NullCanvas canvas;
  try {
    ladder.DrawListing(canvas);
  } catch (const ladder::LayoutError& error) {
    return error.line();
  }
  return -1;
}

// The listing with lines [0, blank.size()) that are marked blank emptied:
// a blank line draws nothing and leaves the pass alone. The file it came
// from still looked like UTF-16, whatever its lines now hold.
ladder::Listing Blanked(const ladder::Listing& listing,
                        const std::vector<bool>& blank) {
  std::string text;
  for (size_t i = 0; i < listing.size(); ++i) {
    if (i >= blank.size() || !blank[i]) text += listing.line(i);
    text += '\n';
  }
  return ladder::Listing::FromBytes(text, listing.looks_utf16());
}

// The first END line, or -1.
int FirstEnd(const ladder::Listing& listing) {
  ladder::Tokens tokens;
  for (size_t i = 0; i < listing.size(); ++i) {
    ladder::TokenizeLine(listing, i, &tokens);
    if (tokens.mnemonic() == "END") return static_cast<int>(i);
  }
  return -1;
}

std::string Describe(const ladder::Diagnostic& d) {
  return std::string(d.severity == ladder::Diagnostic::Severity::kError
                         ? "error"
                         : "warning") +
         " at line " + std::to_string(d.line + 1) + " \"" + d.text + "\"";
}

}  // namespace

std::string RunCheck(std::string_view input) {
  const ladder::Listing listing = ladder::Listing::FromBytes(CutInput(input));
  const std::vector<ladder::Diagnostic> found = ladder::CheckListing(listing);

  std::vector<int> errors;
  for (size_t k = 0; k < found.size(); ++k) {
    const ladder::Diagnostic& d = found[k];
    // A UTF-16 file is told of at its first line even when its text, cut
    // at the first NUL, leaves no line of the listing.
    const bool of_the_file =
        d.line == 0 && listing.looks_utf16() &&
        d.severity == ladder::Diagnostic::Severity::kWarning;
    if (!of_the_file &&
        (d.line < 0 || static_cast<size_t>(d.line) >= listing.size())) {
      return Describe(d) + " outside a listing of " +
             std::to_string(listing.size()) + " lines";
    }
    if (k > 0 && d.line < found[k - 1].line) {
      return Describe(d) + " after " + Describe(found[k - 1]);
    }
    if (d.text.empty() || !IsStrictUtf8(d.text)) {
      return "empty or invalid UTF-8 text: " + Describe(d);
    }
    if (d.severity == ladder::Diagnostic::Severity::kError) {
      if (!errors.empty() && errors.back() == d.line) {
        return "two errors at line " + std::to_string(d.line + 1);
      }
      errors.push_back(d.line);
    }
  }

  // The first error is where the pass stops; with the error lines before it
  // blanked, each later error is where the pass stops next.
  std::vector<bool> blank(listing.size(), false);
  const size_t followed = std::min(errors.size(), kErrorsFollowed);
  for (size_t k = 0; k <= followed; ++k) {
    const int stop =
        k == 0 ? PassStop(listing) : PassStop(Blanked(listing, blank));
    const int expected = k < errors.size() ? errors[k] : -1;
    if (stop != expected) {
      return "with " + std::to_string(k) +
             " error lines blanked the pass stops at line " +
             std::to_string(stop + 1) + ", but the check's next error is " +
             (expected < 0 ? "none"
                           : "at line " + std::to_string(expected + 1));
    }
    if (k < errors.size()) blank[errors[k]] = true;
  }
  if (errors.empty()) return "";

  // With every error line blanked the pass draws every line and the check
  // finds no error.
  for (const int line : errors) blank[line] = true;
  const ladder::Listing cleared = Blanked(listing, blank);
  if (errors.size() > followed) {
    if (const int stop = PassStop(cleared); stop >= 0) {
      return "with every error line blanked the pass still stops at line " +
             std::to_string(stop + 1);
    }
  }
  const std::vector<ladder::Diagnostic> again = ladder::CheckListing(cleared);
  for (const ladder::Diagnostic& d : again) {
    if (d.severity == ladder::Diagnostic::Severity::kError) {
      return "with every error line blanked the check still finds an " +
             Describe(d);
    }
  }
  // Before END (after which a line is warned about whatever it holds), the
  // check finds the same warnings with the error lines blanked: it judges the
  // lines after a bad line as if the bad line were not there.
  if (cleared.encoding() == listing.encoding()) {
    const int end = FirstEnd(listing);
    // A byte-order mark is told of the file's first bytes, which blanking
    // the first line takes away.
    const auto before_end = [end](const std::vector<ladder::Diagnostic>& all) {
      std::vector<ladder::Diagnostic> kept;
      for (const ladder::Diagnostic& d : all) {
        if (d.severity == ladder::Diagnostic::Severity::kWarning &&
            (end < 0 || d.line < end) &&
            d.text != ladder::kStartsWithByteOrderMark) {
          kept.push_back(d);
        }
      }
      return kept;
    };
    const std::vector<ladder::Diagnostic> warnings = before_end(found);
    const std::vector<ladder::Diagnostic> warnings_after = before_end(again);
    if (warnings_after != warnings) {
      return "blanking the error lines changes the warnings before END (" +
             std::to_string(warnings.size()) + " before, " +
             std::to_string(warnings_after.size()) + " after)";
    }
  }
  return "";
}

}  // namespace rungwise::fuzz
