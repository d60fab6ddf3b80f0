#include "ladder/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace ladder {
namespace {

// The index of the first byte at or after `i` that is not ASCII (or the
// size): eight bytes at a time, since ASCII is most of any listing.
size_t SkipAscii(std::string_view bytes, size_t i) {
  uint64_t word = 0;
  while (i + sizeof(word) <= bytes.size()) {
    std::memcpy(&word, bytes.data() + i, sizeof(word));
    if ((word & 0x8080808080808080u) != 0) break;
    i += sizeof(word);
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// One iconv descriptor per direction, opened on first use and kept, since
// conversions are frequent.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from +
                               " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at the first byte that cannot
  // be converted, leaving `in` pointing at it.
  bool Convert(std::string_view& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t src_left = in.size();
      char* dst = buffer;
      size_t dst_left = sizeof(buffer);
      size_t rc = iconv(cd_, &src, &src_left, &dst, &dst_left);
      out.append(buffer, dst - buffer);
      in.remove_prefix(in.size() - src_left);
      if (rc == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

// One a thread: a conversion keeps its state in the descriptor, and long
// listings are measured on several threads.
Converter& FromGb18030() {
  thread_local Converter converter("UTF-8", "GB18030");
  return converter;
}

Converter& ToGb18030() {
  thread_local Converter converter("GB18030", "UTF-8");
  return converter;
}

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsGb2312Byte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }

// Whether every byte above 0x7F pairs with the next into a GB2312 character.
bool PairsAsGb2312(std::string_view bytes) {
  for (size_t i = SkipAscii(bytes, 0); i < bytes.size();
       i = SkipAscii(bytes, i + 1)) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (!IsGb2312Byte(c) || i + 1 >= bytes.size() ||
        !IsGb2312Byte(static_cast<unsigned char>(bytes[i + 1]))) {
      return false;
    }
    ++i;
  }
  return true;
}

// What stands before a word or a sign that starts apart (a space, an
// opening bracket or quote, a line's start), and what stands after one that
// ends apart.
bool Opens(unsigned char c) {
  return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' ||
         c == '[' || c == '{' || c == '<' || c == '\n' || c == '\r';
}
bool Closes(unsigned char c) {
  return c == ' ' || c == '\t' || c == '"' || c == '\'' || c == ')' ||
         c == ']' || c == '}' || c == '>' || c == ',' || c == '.' || c == ';' ||
         c == ':' || c == '!' || c == '?' || c == '\n' || c == '\r' || c == 0;
}

// The letters of the Greek and Cyrillic alphabets, in the blocks where
// GB2312 read as UTF-8 also lands (系统 reads as U+03F5 U+0373, signs of
// those blocks, not letters).
bool IsGreekOrCyrillicLetter(unsigned code) {
  return (code >= 0x391 && code <= 0x3C9) || (code >= 0x410 && code <= 0x44F);
}

// For valid UTF-8: whether more than half of its characters above ASCII
// look like UTF-8 text rather than GB2312 read as UTF-8. ASCII alone reads
// as UTF-8, which needs no decoding.
bool ReadsAsUtf8(std::string_view bytes) {
  const auto byte = [&](size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  // The code of the two-byte character at i; 0 when none starts there.
  const auto two_byte_code = [&](size_t i) -> unsigned {
    if (i >= bytes.size() || Utf8SequenceLength(bytes.substr(i)) != 2) {
      return 0;
    }
    return ((byte(i) & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
  };
  const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  size_t characters = 0;
  size_t like_utf8 = 0;
  // Letters left of the Greek or Cyrillic word being read, and whether it
  // is long enough to count.
  size_t word_left = 0;
  bool in_word = false;
  for (size_t i = SkipAscii(bytes, 0); i < bytes.size();) {
    const size_t length = Utf8SequenceLength(bytes.substr(i));
    ++characters;
    if (length >= 3) {
      ++like_utf8;
    } else {
      const unsigned code = ((byte(i) & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
      const unsigned char before = i > 0 ? byte(i - 1) : ' ';
      const unsigned char after = byte(i + length);
      const bool latin = code >= 0xC0 && code <= 0x17F && code != 0xD7 &&
                         code != 0xF7;  // not × or ÷
      const bool beside_letter =
          (i > 0 && IsAsciiLetter(before)) || IsAsciiLetter(after);
      // Signs of units and tolerances stand among ASCII, after a number or
      // a space (80 °C, ± 5, 50µs), or before one (±5); a power after a
      // letter or a number (m³, 10²). The GB2312 characters of the same
      // bytes stand in words.
      const bool alone = (i == 0 || before < 0x80) &&
                         (i + length >= bytes.size() || after < 0x80);
      const bool opens = i == 0 || Opens(before);
      const bool closes = Closes(after);
      bool sign = false;
      if (code == 0xB2 || code == 0xB3) {
        sign = IsAsciiLetter(before) || digit(before);
      } else if (code == 0xB0 || code == 0xB1 || code == 0xB5) {
        sign = opens || digit(before) || digit(after);  // [°C], (±5)
      } else if (code >= 0xA1 && code <= 0xBF) {
        // The other marks of Latin-1 (© « » · ¿ §) stand apart from words
        // and numbers: "© ACME", "«Auto»", "Start · Stop". The GB2312
        // characters of the same bytes follow a number (2楼, 1路) or stand
        // in a tag (Pump_侣).
        const bool word_before = IsAsciiLetter(before) || before == '_';
        sign = !digit(before) &&
               (opens || (closes && (!word_before || code == 0xBB)));
      } else if (code == 0x3A9) {
        // Ohm's sign after a number or a prefix: 100 Ω, 5 kΩ.
        sign = digit(before) || before == ' ' || before == 'k' ||
               before == 'M' || before == 'm' || before == 'G';
      }
      // A Greek or Cyrillic letter stands in a word of its alphabet of three
      // letters or more (клапан). GB2312 reads as two or more letters of one
      // of these alphabets only for a few characters, seldom three in a
      // row; a letter alone (16位 reads as 16λ) is no sign either way.
      bool letter = false;
      if (IsGreekOrCyrillicLetter(code)) {
        const auto same_alphabet = [code](unsigned other) {
          return IsGreekOrCyrillicLetter(other) &&
                 (other >= 0x410) == (code >= 0x410);
        };
        if (word_left == 0) {
          word_left = 1;
          for (size_t j = i + 2; same_alphabet(two_byte_code(j)); j += 2) {
            ++word_left;
          }
          in_word = word_left >= 3;
        }
        letter = in_word;
        --word_left;
      }
      if ((latin && beside_letter) || (sign && alone) || letter) ++like_utf8;
    }
    i = SkipAscii(bytes, i + std::max<size_t>(length, 1));
  }
  return characters == 0 || 2 * like_utf8 > characters;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char min_second = 0x80;
  unsigned char max_second = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) min_second = 0xA0;
    if (lead == 0xED) max_second = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) min_second = 0x90;
    if (lead == 0xF4) max_second = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  if (byte(1) < min_second || byte(1) > max_second) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

namespace {

// The small letter of a capital one among the two-byte characters; the
// character itself otherwise.
char32_t SmallLetter(char32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
    return c + 0x20;
  }
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  // Greek capitals with a tonos, and the final sigma, which is σ.
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c == 0x3C2) return 0x3C3;
  if (c == 0x178) return 0xFF;
  // Latin Extended-A pairs a capital with the small letter after it: from
  // an even code, then from an odd one between U+0139 and U+0148 and from
  // U+0179.
  const bool odd_pairs =
      (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  const bool even_pairs =
      (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if ((odd_pairs && c % 2 == 1) || (even_pairs && c % 2 == 0)) return c + 1;
  return c;
}

}  // namespace

std::string FoldCase(std::string_view utf8) {
  std::string out(utf8);
  for (size_t i = 0; i < out.size();) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c - 'A' + 'a');
      ++i;
      continue;
    }
    const Utf8Char decoded = DecodeUtf8(std::string_view(out).substr(i));
    if (decoded.length == 0) {
      ++i;
      continue;
    }
    if (decoded.length == 2) {
      const char32_t small = SmallLetter(decoded.code);
      out[i] = static_cast<char>(0xC0 | (small >> 6));
      out[i + 1] = static_cast<char>(0x80 | (small & 0x3F));
    }
    i += decoded.length;
  }
  return out;
}

size_t FirstInvalidUtf8(std::string_view bytes) {
  size_t i = SkipAscii(bytes, 0);
  while (i < bytes.size()) {
    const size_t length = Utf8SequenceLength(bytes.substr(i));
    if (length == 0) return i;
    i = SkipAscii(bytes, i + length);
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view bytes) {
  return FirstInvalidUtf8(bytes) == std::string_view::npos;
}

Utf8Char DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const size_t length = Utf8SequenceLength(bytes);
  if (length == 0) return {};
  // The lead byte keeps 7 bits alone, 5, 4 or 3 before continuations.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  char32_t code = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  }
  return {code, length};
}

bool LooksLikeUtf16(std::string_view head) {
  head = head.substr(0, 1024);
  if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
    head.remove_prefix(2);
  }
  const size_t pairs = head.size() / 2;
  if (pairs < 2) return false;
  size_t little = 0;  // ASCII in UTF-16LE: the byte, then NUL
  size_t big = 0;
  for (size_t i = 0; i + 1 < head.size(); i += 2) {
    const bool first_nul = head[i] == '\0';
    const bool second_nul = head[i + 1] == '\0';
    if (second_nul && !first_nul) ++little;
    if (first_nul && !second_nul) ++big;
  }
  return std::max(little, big) * 4 >= pairs * 3;
}

Encoding DetectEncoding(std::string_view bytes) {
  if (!IsValidUtf8(bytes)) return Encoding::kGb18030;
  if (!PairsAsGb2312(bytes)) return Encoding::kUtf8;
  return ReadsAsUtf8(bytes) ? Encoding::kUtf8 : Encoding::kGb18030;
}

std::string Gb18030ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  while (!FromGb18030().Convert(bytes, out)) {
    out += "\xEF\xBF\xBD";  // U+FFFD
    bytes.remove_prefix(1);
  }
  return out;
}

std::string Utf8ToGb18030(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!ToGb18030().Convert(utf8, out)) {
    out += utf8.front();
    utf8.remove_prefix(1);
  }
  return out;
}

int Gb18030Length(std::string_view utf8) {
  // GB18030 keeps no state from one character to the next: each takes the
  // bytes it takes alone, looked up once a thread (the layout measures
  // long texts on several), so a long tag is measured without converting it.
  thread_local std::vector<uint8_t> lengths(0x10000, 0);
  int64_t total = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t ascii = SkipAscii(utf8, i);
    total += static_cast<int64_t>(ascii - i);
    i = ascii;
    if (i >= utf8.size()) break;
    const Utf8Char c = DecodeUtf8(utf8.substr(i));
    if (c.length == 0) {  // a byte no character starts: kept as it is
      ++total;
      ++i;
      continue;
    }
    if (c.code >= 0x10000) {
      // Mostly four bytes, but a few (U+2008C) have two-byte codes.
      total +=
          static_cast<int64_t>(Utf8ToGb18030(utf8.substr(i, c.length)).size());
    } else {
      uint8_t& length = lengths[c.code];
      if (length == 0) {
        length = static_cast<uint8_t>(
            Utf8ToGb18030(utf8.substr(i, c.length)).size());
      }
      total += length;
    }
    i += c.length;
  }
  return static_cast<int>(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace ladder
