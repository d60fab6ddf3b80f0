#include "cli/xml_text.h"

#include <cstdint>

namespace cli {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Decodes the UTF-8 sequence at `*i`, moving past it; a byte that does not
// start a well-formed sequence (overlong, surrogate, beyond U+10FFFF or cut
// short) is passed over alone and gives kInvalid.
char32_t Decode(std::string_view text, size_t* i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(*i);
  if (lead < 0x80) {
    ++*i;
    return lead;
  }
  size_t length;
  char32_t code;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++*i;
    return kInvalid;
  }
  if (*i + length > text.size()) {
    ++*i;
    return kInvalid;
  }
  for (size_t k = 1; k < length; ++k) {
    const uint8_t next = byte(*i + k);
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return kInvalid;
    }
    code = (code << 6) | (next & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++*i;
    return kInvalid;
  }
  *i += length;
  return code;
}

bool XmlCanHold(char32_t code) {
  if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
  return code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

std::string XmlEscape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    const char32_t code = Decode(utf8, &i);
    if (code == kInvalid || !XmlCanHold(code)) {
      out += kReplacement;
      continue;
    }
    switch (code) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out.append(utf8.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace cli
