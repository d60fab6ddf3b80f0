// Decoding a listing's bytes: which sequences are UTF-8 characters, checked
// against code points worked out by hand.
#include "ladder/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace ladder {
namespace {

TEST(TextCodecTest, DecodesWellFormedSequencesOnly) {
  const struct {
    std::string bytes;
    Utf8Char decoded;
  } cases[] = {
      {"A", {0x41, 1}},
      {"\x7F", {0x7F, 1}},
      {"\xC3\xA9", {0xE9, 2}},        // é
      {"\xE5\xAE\x8B", {0x5B8B, 3}},  // 宋
      {"\xEF\xBF\xBD", {0xFFFD, 3}},
      {"\xF0\x9F\x98\x80", {0x1F600, 4}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF, 4}},  // the last code point
      {"", {0, 0}},
      {"\x80", {0, 0}},      // a continuation alone
      {"\xC0\x80", {0, 0}},  // overlong NUL
      {"\xC1\xBF", {0, 0}},
      {"\xE0\x9F\xBF", {0, 0}},      // overlong U+07FF
      {"\xED\xA0\x80", {0, 0}},      // surrogate U+D800
      {"\xF0\x8F\xBF\xBF", {0, 0}},  // overlong U+FFFF
      {"\xF4\x90\x80\x80", {0, 0}},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", {0, 0}},
      {"\xE5\xAE", {0, 0}},  // cut short
      {"\xE5\x41\x8B", {0, 0}},
      {"\xB9\xFD", {0, 0}},  // GB2312, not UTF-8
  };
  for (const auto& c : cases) {
    const Utf8Char decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.code, c.decoded.code) << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.length, c.decoded.length)
        << testing::PrintToString(c.bytes);
    // A whole text is UTF-8 when each of its characters is.
    const bool whole = c.decoded.length == c.bytes.size();
    EXPECT_EQ(IsValidUtf8(c.bytes), whole) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace ladder
