#include "cli/xml_text.h"

#include "ladder/text_codec.h"

namespace cli {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";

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
    const ladder::Utf8Char c = ladder::DecodeUtf8(utf8.substr(i));
    // A byte that starts no well-formed sequence is passed over alone.
    i += c.length == 0 ? 1 : c.length;
    if (c.length == 0 || !XmlCanHold(c.code)) {
      out += kReplacement;
      continue;
    }
    const char32_t code = c.code;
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
