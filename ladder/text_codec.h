// Character sets of a listing. Listings are kept as bytes; they are decoded
// for display as UTF-8 when the whole file is valid UTF-8, otherwise as
// GB18030 (a superset of GB2312, the usual encoding of Chinese remarks).
#ifndef LADDER_TEXT_CODEC_H_
#define LADDER_TEXT_CODEC_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ladder {

enum class Encoding { kUtf8, kGb18030 };

bool IsValidUtf8(std::string_view bytes);

// The character a UTF-8 sequence encodes, and the bytes it takes.
struct Utf8Char {
  char32_t code = 0;
  size_t length = 0;  // 0: no well-formed sequence
  friend bool operator==(const Utf8Char&, const Utf8Char&) = default;
};

// The character at the start of `bytes`, by the rule IsValidUtf8 applies:
// length 0 for an overlong form, a surrogate, a code beyond U+10FFFF, a
// sequence cut short, or no bytes at all.
Utf8Char DecodeUtf8(std::string_view bytes);

// UTF-8 when `bytes` is valid UTF-8, otherwise GB18030.
Encoding DetectEncoding(std::string_view bytes);

// Whether `head`, the start of a file, reads as UTF-16 text: after an
// optional byte-order mark, the first kilobyte has a NUL in every second byte
// (beside a byte that is not one) for at least three characters in four.
bool LooksLikeUtf16(std::string_view head);

// Decodes GB18030 bytes to UTF-8; byte sequences that are not GB18030 become
// U+FFFD, one for each byte that could not start a character.
std::string Gb18030ToUtf8(std::string_view bytes);

// Encodes UTF-8 to GB18030 (all of Unicode maps). Invalid UTF-8 bytes are
// passed through unchanged.
std::string Utf8ToGb18030(std::string_view utf8);

// The number of bytes the UTF-8 text takes in GB18030: ASCII counts 1, a
// Chinese character 2, the rest of Unicode 2 or 4.
int Gb18030Length(std::string_view utf8);

}  // namespace ladder

#endif  // LADDER_TEXT_CODEC_H_
