// What the XML readers of exports share: a QXmlStreamReader over the file's
// bytes that keeps where each token starts, the guard against elements of
// more attributes than any export holds, and errors placed at the file's
// line and column.
#ifndef EXPORTS_XML_INPUT_H_
#define EXPORTS_XML_INPUT_H_

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <string>
#include <string_view>
#include <utility>

namespace exports {

// The most attributes an element may have. QXmlStreamReader compares each
// attribute's name with those of every attribute before it, so an element of
// 100,000 attributes took half a minute to read; an export's elements have a
// few dozen at most.
inline constexpr int kMostXmlAttributes = 256;

// Where the first start tag with more than `most` attributes begins, or npos.
// It counts the '=' outside quoted values, one an attribute, and passes over
// comments, CDATA sections, processing instructions and the document type
// declaration. A file that is no XML at all is left for the reader to refuse.
size_t CrowdedXmlTag(std::string_view bytes, int most);

// Line and column (both from 1; columns in UTF-16 units, as the XML reader's
// own messages count them) of a byte of `bytes`.
std::pair<int, int> XmlLineAndColumn(std::string_view bytes, size_t offset);

// The byte of `bytes` at a line (from 1) and column (from 0, in UTF-16
// units) as the XML reader counts them.
size_t XmlByteOf(std::string_view bytes, int line, int column);

std::string Utf8(QStringView text);

class XmlInput {
 public:
  XmlInput(std::string_view bytes, const std::string& file_name);

  QXmlStreamReader& xml() { return xml_; }
  const std::string& file() const { return file_; }

  // Refuses a file with an element of too many attributes before reading.
  void CheckAttributes() const;
  // Reads a token, keeping where it starts (line from 1, column from 1).
  QXmlStreamReader::TokenType Next();
  int token_line() const { return token_line_; }
  int token_column() const { return token_column_ + 1; }
  // Skips to the first start element (the document's root), or fails.
  void ReadRoot(std::string_view what);
  // The place of the root element's '<', after any white space.
  std::pair<int, int> RootPlace() const;

  // The text of the element just started and of every element within it,
  // but for the white space that lays the markup out, read in one loop (a
  // recursive read overflowed the stack on markup nested 100,000 deep).
  QString ElementText();
  std::string Attribute(QLatin1StringView name) const;

  // At the reader's place.
  [[noreturn]] void Fail(const std::string& text) const;
  // The reader's own error, told as such (broken, cut short, not UTF-8).
  [[noreturn]] void FailXml() const;
  void FailIfBroken() const {
    if (xml_.hasError()) FailXml();
  }

 private:
  std::string WhyUtf8() const;

  std::string_view bytes_;
  QXmlStreamReader xml_;
  std::string file_;
  int token_line_ = 1;
  int token_column_ = 0;
};

}  // namespace exports

#endif  // EXPORTS_XML_INPUT_H_
