// Character sets of a listing. Listings are kept as bytes and decoded for
// display as GB18030 (a superset of GB2312, the usual encoding of Chinese
// remarks) or as UTF-8, decided once on the whole file (DetectEncoding).
#ifndef LADDER_TEXT_CODEC_H_
#define LADDER_TEXT_CODEC_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ladder {

enum class Encoding { kUtf8, kGb18030 };

bool IsValidUtf8(std::string_view bytes);
// The offset of the first byte that starts no valid UTF-8 character, or
// npos when there is none.
size_t FirstInvalidUtf8(std::string_view bytes);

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

// Length of the UTF-8 sequence that starts `bytes`, or 0 when it is not a
// valid one.
size_t Utf8SequenceLength(std::string_view bytes);

// Many GB2312 texts are valid UTF-8 as well (停止 is CD A3 D6 B9, which
// UTF-8 reads as U+0363 U+05B9), so validity alone does not decide:
// - not valid UTF-8: GB18030;
// - valid UTF-8 whose bytes do not all pair into GB2312 characters (every
//   byte above 0x7F, two by two, in A1-FE): UTF-8;
// - both: UTF-8 when more than half of the characters above ASCII that
//   UTF-8 reads are of three or four bytes (Chinese in UTF-8) or are Latin
//   letters (U+00C0-U+017F) next to an ASCII letter (Türöffner), signs
//   among ASCII (80 °C, [µs], © ACME, «Auto», 5 kΩ), Greek or Cyrillic
//   letters in a word of three or more (клапан), else GB18030. GB2312 text read
//   as UTF-8 gives two-byte characters scattered over unrelated alphabets and
//   combining marks.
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

// The UTF-8 text with its capital letters made small, for matching in
// either case: ASCII, Latin-1 and Latin Extended-A, Greek and Cyrillic.
// Every letter keeps its length in bytes; bytes that are not UTF-8 stay.
std::string FoldCase(std::string_view utf8);

// The number of bytes the UTF-8 text takes in GB18030: ASCII counts 1, a
// Chinese character 2, the rest of Unicode 2 or 4.
int Gb18030Length(std::string_view utf8);

}  // namespace ladder

#endif  // LADDER_TEXT_CODEC_H_
