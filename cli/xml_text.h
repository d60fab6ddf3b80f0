// Text made safe for an XML document.
#ifndef CLI_XML_TEXT_H_
#define CLI_XML_TEXT_H_

#include <string>
#include <string_view>

namespace cli {

// `utf8` escaped for XML character data and attribute values alike. Bytes
// that are not valid UTF-8, and characters XML 1.0 cannot hold at all (most
// controls, U+FFFE, U+FFFF), become U+FFFD, so the result is always valid
// UTF-8 and well-formed. Tab, line feed and carriage return are written as
// character references so that attribute values keep them.
std::string XmlEscape(std::string_view utf8);

}  // namespace cli

#endif  // CLI_XML_TEXT_H_
