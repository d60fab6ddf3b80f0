// A ladder listing: the text file, one instruction a line, kept as bytes.
#ifndef LADDER_LISTING_H_
#define LADDER_LISTING_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ladder/annotations.h"
#include "ladder/sections.h"
#include "ladder/text_codec.h"

namespace ladder {

// The most bytes a listing holds: line starts are 32-bit.
inline constexpr size_t kMaxListingBytes =
    std::numeric_limits<uint32_t>::max() - 1;

class Listing {
 public:
  Listing() = default;

  // Splits `bytes` into lines: a line ends at CR, LF or CR LF (LF CR is two
  // line ends); the first NUL ends the text; a last line without a line end
  // still counts; no byte-order mark is recognised. `looks_utf16` tells that
  // the file's bytes were cut at a NUL where they look like UTF-16 text
  // (ReadListingFile's finding).
  static Listing FromBytes(std::string_view bytes, bool looks_utf16 = false);
  // The same, keeping `bytes` as they are rather than copying them. Given
  // `known`, the bytes are taken to be in that encoding rather than judged
  // (a reader's UTF-8), unless they are not valid UTF-8.
  static Listing FromOwnedBytes(std::string&& bytes, bool looks_utf16 = false,
                                std::optional<Encoding> known = std::nullopt);

  size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  bool empty() const { return size() == 0; }
  std::string_view line(size_t i) const {
    const char* const text = text_.data();
    size_t end = starts_[i + 1];
    // The line end: CR, LF or CR LF, none after the last line.
    while (end > starts_[i] &&
           (text[end - 1] == '\n' || text[end - 1] == '\r')) {
      --end;
    }
    return std::string_view(text + starts_[i], end - starts_[i]);
  }
  // The bytes the lines were split from: line i and its line end are
  // bytes()[line_start(i), line_start(i + 1)), for a reader that scans
  // many lines at once.
  std::string_view bytes() const { return text_; }
  size_t line_start(size_t i) const { return starts_[i]; }
  Encoding encoding() const { return encoding_; }
  // The bytes cut off at the first NUL began as UTF-16 text does: the
  // listing then holds at most the first character.
  bool looks_utf16() const { return looks_utf16_; }

  // `bytes` (a line or a token of this listing) as UTF-8 for display.
  // Returns `bytes` itself when no decoding is needed, else `*scratch`.
  std::string_view ToUtf8(std::string_view bytes, std::string* scratch) const;
  std::string ToUtf8(std::string_view bytes) const;

  // The routines of the program the listing was made from, each laid out
  // on its own; null for a plain listing, laid out as one.
  const Sections* sections() const { return sections_.get(); }
  void set_sections(std::shared_ptr<const Sections> sections) {
    sections_ = std::move(sections);
  }
  // The width in pixels a listing of sections wraps its long rungs at once
  // it makes room (kNoWrap: never); a plain listing never wraps.
  static constexpr int kDefaultWrap = 1200;
  static constexpr int kNoWrap = 0;
  static constexpr int kLeastWrap = 800;
  int wrap_width() const { return wrap_width_; }
  void set_wrap_width(int width) { wrap_width_ = width; }

  // What the export the listing was made from tells of its tags; null for
  // a plain listing.
  const Annotations* annotations() const { return annotations_.get(); }
  void set_annotations(std::shared_ptr<const Annotations> annotations) {
    annotations_ = std::move(annotations);
  }
  // Whether the tags' descriptions are drawn (on unless turned off); the
  // annotations that give them when they are, else null. Changed only
  // while no layout of the listing runs.
  const Annotations* descriptions() const {
    return descriptions_shown_ ? annotations_.get() : nullptr;
  }
  bool descriptions_shown() const { return descriptions_shown_; }
  void set_descriptions_shown(bool shown) { descriptions_shown_ = shown; }

  // Heap bytes held by the listing.
  size_t MemoryUsed() const {
    size_t used = text_.capacity() + starts_.capacity() * sizeof(starts_[0]);
    if (sections_) {
      used += sections_->begins.capacity() * sizeof(uint32_t) +
              sections_->numbering.capacity() * sizeof(Sections::Numbering);
    }
    if (annotations_) used += annotations_->MemoryUsed();
    return used;
  }

 private:
  std::string text_;              // the bytes up to the first NUL
  std::vector<uint32_t> starts_;  // line i and its line end are
                                  // text_[starts_[i], starts_[i+1])
  Encoding encoding_ = Encoding::kUtf8;
  bool looks_utf16_ = false;
  std::shared_ptr<const Sections> sections_;
  int wrap_width_ = kDefaultWrap;
  std::shared_ptr<const Annotations> annotations_;
  bool descriptions_shown_ = true;
};

// The listing the window opens from the current directory, and the one the
// command-line tool reads when none is named.
inline constexpr char kListingFileName[] = "temp.txt";

// Reads the file's bytes up to its first NUL, for the listing or for a reader
// of another format. Files and character devices are read; a named pipe,
// socket or block device is refused at once, and a file larger than
// kMaxListingBytes before it is read ("Listing too large"). Otherwise a
// failure throws ladder::Error with the message
// Cannot open file "<full path>". <system text for the error>
// `looks_utf16`, when given, tells whether the bytes around the first NUL
// look like UTF-16 text.
std::string ReadListingFile(const std::string& path,
                            bool* looks_utf16 = nullptr);

// Reads the file as ReadListingFile does. On failure throws ladder::Error with
// the message Cannot open file "<full path>". <system text for the error>
Listing LoadListing(const std::string& path);

}  // namespace ladder

#endif  // LADDER_LISTING_H_
