#include "exports/xml_input.h"

#include <QByteArray>
#include <algorithm>

#include "exports/diagnostics.h"
#include "ladder/text_codec.h"

namespace exports {

std::string Utf8(QStringView text) { return text.toUtf8().toStdString(); }

size_t CrowdedXmlTag(std::string_view bytes, int most) {
  constexpr size_t kNone = std::string_view::npos;
  const auto past = [bytes](size_t from, std::string_view end) {
    const size_t at = bytes.find(end, from);
    return at == kNone ? kNone : at + end.size();
  };
  for (size_t i = bytes.find('<'); i != kNone; i = bytes.find('<', i)) {
    const std::string_view tag = bytes.substr(i);
    if (tag.starts_with("<!--")) {
      i = past(i + 4, "-->");
    } else if (tag.starts_with("<![CDATA[")) {
      i = past(i + 9, "]]>");
    } else if (tag.starts_with("<?")) {
      i = past(i + 2, "?>");
    } else {
      // A declaration (<!DOCTYPE ...>) ends at a '>' outside its internal
      // subset; a start tag at its '>', or at a '<' when it is broken.
      const bool declaration = tag.starts_with("<!");
      const size_t start = i;
      int subset = 0;
      int attributes = 0;
      char quote = 0;
      for (++i; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (declaration) {
          subset += c == '[' ? 1 : c == ']' ? -1 : 0;
          if (c == '>' && subset <= 0) break;
        } else if (c == '=') {
          if (++attributes > most) return start;
        } else if (c == '>' || c == '<') {
          break;
        }
      }
    }
    if (i == kNone) break;
  }
  return kNone;
}

std::pair<int, int> XmlLineAndColumn(std::string_view bytes, size_t offset) {
  int line = 1;
  size_t start = 0;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  if (start == 0 && bytes.starts_with("\xEF\xBB\xBF")) start = 3;
  int column = 1;
  for (size_t i = start; i < offset && i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if ((byte & 0xC0) != 0x80) column += byte >= 0xF0 ? 2 : 1;
  }
  return {line, column};
}

size_t XmlByteOf(std::string_view bytes, int line, int column) {
  size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  for (int l = 1; l < line && i < bytes.size(); ++i) {
    if (bytes[i] == '\n') ++l;
  }
  for (int c = 0; c < column && i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if ((byte & 0xC0) != 0x80) c += byte >= 0xF0 ? 2 : 1;
  }
  return i;
}

XmlInput::XmlInput(std::string_view bytes, const std::string& file_name)
    : bytes_(bytes),
      xml_(QByteArray::fromRawData(bytes.data(),
                                   static_cast<qsizetype>(bytes.size()))),
      file_(file_name) {}

void XmlInput::CheckAttributes() const {
  if (const size_t tag = CrowdedXmlTag(bytes_, kMostXmlAttributes);
      tag != std::string_view::npos) {
    const auto [line, column] = XmlLineAndColumn(bytes_, tag);
    ThrowReadError(file_, line, column,
                   "an element with more than " +
                       std::to_string(kMostXmlAttributes) +
                       " attributes, more than an export holds");
  }
}

QXmlStreamReader::TokenType XmlInput::Next() {
  // Where the last token ended, but the reader has looked one character
  // past a text to see it end.
  token_line_ = static_cast<int>(xml_.lineNumber());
  token_column_ = static_cast<int>(xml_.columnNumber());
  if (xml_.tokenType() == QXmlStreamReader::Characters && !xml_.isCDATA() &&
      token_column_ > 0) {
    --token_column_;
  }
  return xml_.readNext();
}

void XmlInput::ReadRoot(std::string_view what) {
  while (Next() != QXmlStreamReader::StartElement) {
    if (xml_.atEnd() || xml_.hasError()) {
      FailIfBroken();
      Fail("not " + std::string(what) + ": the file holds no XML element");
    }
  }
}

std::pair<int, int> XmlInput::RootPlace() const {
  // White space before the root element is no token of its own: walk from
  // where the token began to its '<'.
  size_t i = XmlByteOf(bytes_, token_line_, token_column_);
  while (i < bytes_.size() && bytes_[i] != '<') ++i;
  return XmlLineAndColumn(bytes_, i);
}

QString XmlInput::ElementText() {
  QString text;
  for (int depth = 1; depth > 0 && !xml_.atEnd();) {
    switch (Next()) {
      case QXmlStreamReader::Characters:
        if (xml_.isCDATA() || !xml_.isWhitespace()) text += xml_.text();
        break;
      case QXmlStreamReader::EntityReference:
        text += xml_.text();
        break;
      case QXmlStreamReader::StartElement:
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      default:
        break;
    }
  }
  FailIfBroken();
  return text;
}

std::string XmlInput::Attribute(QLatin1StringView name) const {
  return Utf8(xml_.attributes().value(name));
}

void XmlInput::Fail(const std::string& text) const {
  ThrowReadError(file_, std::max<int>(1, xml_.lineNumber()),
                 static_cast<int>(xml_.columnNumber()) + 1, text);
}

void XmlInput::FailXml() const {
  // The reader tells bytes that are not UTF-8 at the declaration, not
  // where they are.
  if (xml_.error() == QXmlStreamReader::NotWellFormedError) {
    const size_t bad = ladder::FirstInvalidUtf8(bytes_);
    const std::string why =
        bad == std::string_view::npos ? std::string() : WhyUtf8();
    if (!why.empty()) {
      const auto [line, column] = XmlLineAndColumn(bytes_, bad);
      ThrowReadError(file_, line, column, "the file is not UTF-8 here, " + why);
    }
  }
  if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
    Fail("the file is cut short: " + Utf8(xml_.errorString()));
  }
  Fail("broken XML: " + Utf8(xml_.errorString()));
}

std::string XmlInput::WhyUtf8() const {
  static const std::string kDeclared = "though its XML declaration says it is";
  static const std::string kUndeclared =
      "which XML takes a file that declares no encoding to be";
  const QStringView declared = xml_.documentEncoding();
  if (!declared.isEmpty()) {
    return declared.compare(u"UTF-8", Qt::CaseInsensitive) == 0 ? kDeclared
                                                                : "";
  }
  // The reader may stop before it has taken the declaration in.
  std::string_view head = bytes_.substr(0, 512);
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  if (!head.starts_with("<?xml")) return kUndeclared;
  head = head.substr(0, head.find("?>"));
  const size_t name = head.find("encoding");
  if (name == std::string_view::npos) return kUndeclared;
  const size_t quote = head.find_first_of("\"'", name);
  if (quote == std::string_view::npos) return "";
  const size_t end = head.find(head[quote], quote + 1);
  if (end == std::string_view::npos) return "";
  const QString value = QString::fromLatin1(
      head.data() + quote + 1, static_cast<qsizetype>(end - quote - 1));
  return value.compare(u"UTF-8", Qt::CaseInsensitive) == 0 ? kDeclared : "";
}

}  // namespace exports
