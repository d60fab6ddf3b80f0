#include "exports/l5x_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exports/diagnostics.h"
#include "exports/listing_writer.h"
#include "exports/rung_text.h"
#include "exports/xml_input.h"
#include "ladder/operands.h"
#include "ladder/text_codec.h"

namespace exports {
namespace {

// Where a piece of a rung's text starts in the file.
struct Segment {
  size_t offset = 0;   // in the rung's text
  int line = 1;        // of the token, from 1
  int column = 0;      // of the token, from 0, in UTF-16 units
  bool cdata = false;  // a CDATA section, whose text follows "<![CDATA["
};

// The UTF-8 length of the text an entity reference such as "&amp;" or
// "&#233;" stands for.
size_t EntityLength(std::string_view reference) {
  if (!reference.starts_with("&#")) return 1;
  const bool hex = reference.size() > 2 && (reference[2] == 'x');
  const std::string digits(reference.substr(hex ? 3 : 2));
  const unsigned long code =
      std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
  return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

struct Rung {
  int number = 0;
  std::string edit;  // the type of a pending edit's rung, else empty
  std::string comment;
  std::string text;
  std::vector<Segment> segments;
  int line = 1;  // of the <Rung> element
};

class L5xReader {
 public:
  L5xReader(std::string_view bytes, const std::string& file_name,
            BrokenRungs broken)
      : bytes_(bytes),
        in_(bytes, file_name),
        xml_(in_.xml()),
        file_(file_name),
        broken_(broken) {}

  void Read(Program* out) {
    in_.CheckAttributes();
    in_.ReadRoot("a controller export");
    if (xml_.name() != u"RSLogix5000Content") {
      const auto [line, column] = in_.RootPlace();
      ThrowReadError(file_, line, column,
                     "not a controller export: the document is <" +
                         Utf8(xml_.name()) + ">, not <RSLogix5000Content>");
    }
    target_type_ = Attribute(QLatin1StringView("TargetType"));
    while (!xml_.atEnd()) {
      const QXmlStreamReader::TokenType token = Next();
      if (token == QXmlStreamReader::StartElement) {
        StartElement();
      } else if (token == QXmlStreamReader::EndElement) {
        if (xml_.name() == u"Program" ||
            xml_.name() == u"AddOnInstructionDefinition") {
          owner_.clear();
          section_ = &programs_;
        }
      }
    }
    if (xml_.hasError()) FailXml();
    if (programs_.lines() == 0 && instructions_.lines() == 0) {
      out->warnings.push_back(
          Warning(file_, 1, "the export holds no routine; nothing to draw"));
    }
    programs_.Append(std::move(instructions_));
    programs_.End();
    programs_.MoveInto(out);
    out->format = Format::kL5x;
    out->entry_routines = std::move(entries_);
    out->whole_programs = std::move(whole_programs_);
    out->described_tags = std::move(described_);
    out->constant_bits = std::move(constants_);
    out->warnings.insert(out->warnings.end(), warnings_.begin(),
                         warnings_.end());
  }

 private:
  // Reads a token, keeping where it starts: where the last one ended, but
  // the reader has looked one character past a text to see it end.
  QXmlStreamReader::TokenType Next() {
    const QXmlStreamReader::TokenType token = in_.Next();
    token_line_ = in_.token_line();
    token_column_ = in_.token_column() - 1;
    return token;
  }

  [[noreturn]] void Fail(const std::string& text) const { in_.Fail(text); }
  [[noreturn]] void FailXml() const { in_.FailXml(); }

  std::string Attribute(QLatin1StringView name) const {
    return Utf8(xml_.attributes().value(name));
  }

  void StartElement() {
    const QStringView name = xml_.name();
    if (name == u"Program") {
      owner_ = Attribute(QLatin1StringView("Name"));
      section_ = &programs_;
      entries_[owner_] = {Attribute(QLatin1StringView("MainRoutineName")),
                          Attribute(QLatin1StringView("FaultRoutineName"))};
      // A program exported whole, or one of a whole controller; a routine's
      // or a rung's export holds its program only as context.
      if (target_type_ == "Controller" ||
          (target_type_ == "Program" &&
           Attribute(QLatin1StringView("Use")) == "Target")) {
        whole_programs_.push_back(owner_);
      }
    } else if (name == u"AddOnInstructionDefinition") {
      owner_ = Attribute(QLatin1StringView("Name"));
      section_ = &instructions_;
    } else if (name == u"EncodedData") {
      Encoded();
    } else if (name == u"Routine") {
      Routine();
    } else if (name == u"Tags" || (!owner_.empty() && (name == u"Parameters" ||
                                                       name == u"LocalTags"))) {
      // A program's tags, an add-on instruction's parameters and local
      // tags: the names its logic means as its own; and the aliases, the
      // controller's too.
      OwnTags(name == u"Tags"         ? u"Tag"
              : name == u"Parameters" ? u"Parameter"
                                      : u"LocalTag");
    } else if (name == u"Tags" || name == u"DataTypes" || name == u"Modules" ||
               name == u"Parameters" || name == u"LocalTags" ||
               name == u"Description") {
      // Nothing of these is drawn. Everything else is read through, so
      // programs are found wherever an exporter puts them (some put them
      // under their task).
      xml_.skipCurrentElement();
    }
  }

  // The names of the current element's children named `child`; the rest of
  // them is skipped.
  void OwnTags(QStringView child) {
    while (xml_.readNextStartElement()) {
      if (xml_.name() != child) {
        xml_.skipCurrentElement();
        continue;
      }
      const std::string tag = Attribute(QLatin1StringView("Name"));
      const bool constant_bit =
          Attribute(QLatin1StringView("Constant")) == "true" &&
          Attribute(QLatin1StringView("DataType")) == "BOOL";
      if (child == u"Parameter") {
        const std::string required = Attribute(QLatin1StringView("Required"));
        section_->Parameter(owner_, tag, Attribute(QLatin1StringView("Usage")),
                            required == "true" || required == "1");
      } else {
        section_->OwnTag(owner_, tag);
        if (Attribute(QLatin1StringView("TagType")) == "Alias") {
          section_->Alias(owner_, tag,
                          Attribute(QLatin1StringView("AliasFor")));
        }
      }
      TagParts(tag, constant_bit);
    }
    if (xml_.hasError()) FailXml();
  }

  // What a tag's element holds for the drawing: its description, its
  // members' and bits' comments, and a timer's or counter's preset and
  // accumulated value; and for the check, whether it is described and the
  // value of a constant BOOL.
  void TagParts(const std::string& tag, bool constant_bit) {
    std::string key = tag;
    if (!owner_.empty()) {
      key = (section_ == &instructions_ ? kInstructionScope : kProgramScope) +
            owner_ + "." + tag;
    }
    key = ladder::AsciiUpper(key);
    const auto describe = [&](const std::string& part, std::string text) {
      if (!QString::fromStdString(text).trimmed().isEmpty()) {
        described_.insert(key + ladder::AsciiUpper(part));
      }
      section_->Description(owner_, tag + part, std::move(text));
    };
    while (xml_.readNextStartElement()) {
      const QStringView part = xml_.name();
      if (part == u"Description") {
        describe("", CommentText());
      } else if (part == u"Comments") {
        while (xml_.readNextStartElement()) {
          if (xml_.name() == u"Comment") {
            const std::string operand = Attribute(QLatin1StringView("Operand"));
            describe(operand, CommentText());
          } else {
            xml_.skipCurrentElement();
          }
        }
      } else if (part == u"Data" &&
                 Attribute(QLatin1StringView("Format")) == "Decorated") {
        while (xml_.readNextStartElement()) {
          if (xml_.name() == u"DataValue" && constant_bit) {
            const std::string value = Attribute(QLatin1StringView("Value"));
            if (value == "0" || value == "1") constants_[key] = value == "1";
          }
          if (xml_.name() != u"Structure") {
            xml_.skipCurrentElement();
            continue;
          }
          while (xml_.readNextStartElement()) {
            const std::string member = Attribute(QLatin1StringView("Name"));
            if (xml_.name() == u"DataValueMember" &&
                (member == "PRE" || member == "ACC")) {
              section_->Value(owner_, tag, member,
                              Attribute(QLatin1StringView("Value")));
            }
            xml_.skipCurrentElement();
          }
        }
      } else {
        xml_.skipCurrentElement();
      }
    }
  }

  // Source-protected logic: only its name can be shown.
  void Encoded() {
    const std::string type = Attribute(QLatin1StringView("EncodedType"));
    const std::string name = Attribute(QLatin1StringView("Name"));
    const int line = static_cast<int>(xml_.lineNumber());
    std::string source;
    Keep(&source);
    if (type == "AddOnInstructionDefinition") {
      instructions_.RoutineNotShown(name, "", line,
                                    "add-on instruction whose logic is "
                                    "source-protected",
                                    std::move(source));
      warnings_.push_back(Warning(
          file_, line,
          name + " is a source-protected add-on instruction; shown as a "
                 "remark"));
    } else if (type == "Routine") {
      section_->RoutineNotShown(owner_, name, line, "source-protected routine",
                                std::move(source));
      warnings_.push_back(Warning(file_, line,
                                  RoutineName(owner_, name) +
                                      " is source-protected; shown as a "
                                      "remark"));
    }
    if (xml_.hasError()) FailXml();
  }

  void Routine() {
    pending_edits_ = 0;
    const std::string name = Attribute(QLatin1StringView("Name"));
    const std::string type = Attribute(QLatin1StringView("Type"));
    const int line = static_cast<int>(xml_.lineNumber());
    bool ladder = type == "RLL" || type.empty();
    bool seen_content = false;
    std::string what;    // another language's routine, with its size
    std::string source;  // what it holds, when it is not drawn
    std::vector<Rung> rungs;
    while (xml_.readNextStartElement()) {
      const QStringView content = xml_.name();
      if (content == u"RLLContent") {
        ladder = true;
        seen_content = true;
        Rungs(&rungs);
      } else if (content == u"STContent") {
        what = "structured text routine of " +
               Count(u"Line", "line", "lines", &source);
      } else if (content == u"FBDContent") {
        what = "function block diagram routine of " +
               Count(u"Sheet", "sheet", "sheets", &source);
      } else if (content == u"SFCContent") {
        what = "sequential function chart routine of " +
               Count(u"Step", "step", "steps", &source);
      } else {
        xml_.skipCurrentElement();
      }
      if (!what.empty()) ladder = false;
    }
    if (xml_.hasError()) FailXml();
    if (ladder && (seen_content || type == "RLL")) {
      WriteLadder(name, line, &rungs);
      if (pending_edits_ > 0) {
        warnings_.push_back(Warning(
            file_, line,
            PendingEditsText(RoutineName(owner_, name), pending_edits_)));
        pending_edits_ = 0;
      }
      return;
    }
    if (what.empty()) {
      what = type.empty() ? std::string("routine without logic")
                          : "routine of type " + type;
    }
    section_->RoutineNotShown(owner_, name, line, what, std::move(source));
    warnings_.push_back(Warning(
        file_, line,
        RoutineName(owner_, name) + " is a " + what + "; shown as a remark"));
  }

  // Counts the children named `child` of the current element and skips it;
  // "N lines".
  std::string Count(QStringView child, const char* one, const char* many,
                    std::string* source) {
    int count = 0;
    while (xml_.readNextStartElement()) {
      if (xml_.name() == child) ++count;
      Keep(source);
    }
    if (xml_.hasError()) FailXml();
    return std::to_string(count) + " " + (count == 1 ? one : many);
  }

  // Reads the current element through, its start read, adding to `source`
  // a line for it and for each element within: its name and attributes,
  // then its text. A line of structured text is its text alone.
  void Keep(std::string* source) {
    KeepStart(source);
    for (int depth = 1; depth > 0;) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
          source->push_back('\n');
          KeepStart(source);
          ++depth;
          break;
        case QXmlStreamReader::EndElement:
          --depth;
          break;
        case QXmlStreamReader::Characters:
          if (!LaysOut()) source->append(Utf8(Said()));
          break;
        case QXmlStreamReader::Invalid:
          return;  // the caller tells of the error
        default:
          break;
      }
    }
    source->push_back('\n');
  }

  void KeepStart(std::string* source) {
    if (xml_.name() == u"Line") return;
    source->append(Utf8(xml_.name()));
    for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
      source->append(" " + Utf8(attribute.name()) + "=\"" +
                     Utf8(attribute.value()) + "\"");
    }
    source->push_back(' ');
  }

  void Rungs(std::vector<Rung>* rungs) {
    while (xml_.readNextStartElement()) {
      if (xml_.name() != u"Rung") {
        xml_.skipCurrentElement();
        continue;
      }
      Rung rung;
      // Every rung is drawn; one of a pending edit (I, R, D, ...) says so.
      const QStringView type =
          xml_.attributes().value(QLatin1StringView("Type"));
      if (!type.isEmpty() && type != u"N") {
        rung.edit = Utf8(type);
        ++pending_edits_;
      }
      rung.line = static_cast<int>(xml_.lineNumber());
      bool numbered = false;
      rung.number =
          xml_.attributes().value(QLatin1StringView("Number")).toInt(&numbered);
      if (!numbered) rung.number = static_cast<int>(rungs->size());
      while (xml_.readNextStartElement()) {
        if (xml_.name() == u"Comment") {
          rung.comment = CommentText();
        } else if (xml_.name() == u"Text") {
          Text(&rung);
        } else {
          xml_.skipCurrentElement();
        }
      }
      rungs->push_back(std::move(rung));
    }
  }

  // Whether the text just read lays the markup out rather than saying
  // anything: white space alone, outside CDATA (the line ends and
  // indentation around a comment's CDATA).
  bool LaysOut() const { return !xml_.isCDATA() && xml_.isWhitespace(); }

  // The text just read without the markup's layout: outside CDATA, a run
  // of white space at either end that holds a line break lays the element
  // out, as the line ends and indentation around CDATA do, so that a text
  // written escaped by an XML library reads as the same text in CDATA.
  QStringView Said() const {
    QStringView text = xml_.text();
    if (xml_.isCDATA()) return text;
    const auto space = [](QChar c) {
      return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
    };
    qsizetype begin = 0;
    bool line_break = false;
    while (begin < text.size() && space(text[begin])) {
      line_break = line_break || text[begin] == u'\n' || text[begin] == u'\r';
      ++begin;
    }
    if (!line_break) begin = 0;
    qsizetype end = text.size();
    line_break = false;
    while (end > begin && space(text[end - 1])) {
      line_break =
          line_break || text[end - 1] == u'\n' || text[end - 1] == u'\r';
      --end;
    }
    if (!line_break) end = text.size();
    return text.sliced(begin, end - begin);
  }

  // A comment's or description's text; of one in several languages, the
  // first.
  std::string CommentText() {
    std::string text;
    bool localized = false;
    while (!xml_.atEnd()) {
      const QXmlStreamReader::TokenType token = xml_.readNext();
      if (token == QXmlStreamReader::Characters) {
        if (!LaysOut()) text += Utf8(Said());
      } else if (token == QXmlStreamReader::StartElement) {
        if ((xml_.name() == u"LocalizedComment" ||
             xml_.name() == u"LocalizedDescription") &&
            !localized) {
          localized = true;
          text = Utf8(ElementText());
        } else {
          xml_.skipCurrentElement();
        }
      } else if (token == QXmlStreamReader::EndElement) {
        break;
      }
    }
    return text;
  }

  // The text of the element just started and of every element within it,
  // but for what lays the markup out, as readElementText(IncludeChildElements)
  // gives it, read in one loop:
  // that call recurses once a level, and markup nested 100,000 deep in a
  // comment overflowed the stack.
  QString ElementText() {
    QString text;
    for (int depth = 1; depth > 0 && !xml_.atEnd();) {
      switch (xml_.readNext()) {
        case QXmlStreamReader::Characters:
          if (!LaysOut()) text += Said();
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
    return text;
  }

  void Text(Rung* rung) {
    while (!xml_.atEnd()) {
      const QXmlStreamReader::TokenType token = Next();
      if (token == QXmlStreamReader::Characters) {
        Segment segment;
        segment.offset = rung->text.size();
        segment.line = token_line_;
        segment.column = token_column_;
        segment.cdata = xml_.isCDATA();
        rung->segments.push_back(segment);
        const QByteArray utf8 = xml_.text().toUtf8();
        rung->text.append(utf8.constData(), static_cast<size_t>(utf8.size()));
      } else if (token == QXmlStreamReader::StartElement) {
        // Left out, its text would leave the rung empty without a word.
        Fail("a rung's <Text> holds an element <" + Utf8(xml_.name()) +
             ">; its text must be text alone");
      } else if (token == QXmlStreamReader::EndElement) {
        break;
      }
    }
  }

  void WriteLadder(const std::string& routine, int line,
                   std::vector<Rung>* rungs) {
    std::stable_sort(
        rungs->begin(), rungs->end(),
        [](const Rung& a, const Rung& b) { return a.number < b.number; });
    ListingWriter& out = *section_;
    out.BeginRoutine(owner_, routine, line);
    for (const Rung& rung : *rungs) {
      out.Comment(rung.edit.empty()
                      ? rung.comment
                      : PendingEditComment(rung.edit, rung.comment));
      const ListingWriter::Mark mark = out.Here();
      out.BeginRung(rung.number, rung.line);
      const std::string_view text = rung.text;
      size_t end = text.size();
      std::optional<RungTextError> fault;
      std::vector<RungTextNote> notes;
      try {
        // A rung without text is an empty rung.
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
          end = WriteRungText(text, &out, &notes);
        }
      } catch (const RungTextError& error) {
        fault = error;
      }
      if (!fault) {
        const size_t rest = text.find_first_not_of(" \t\r\n", end);
        if (rest != std::string_view::npos) {
          fault.emplace("text after the rung's ';'", rest);
        }
      }
      if (fault) {
        const ReadError error =
            RungError(rung, routine, fault->offset(), fault->what());
        if (broken_ == BrokenRungs::kRefuse) throw error;
        out.BrokenRung(
            mark,
            BrokenRungText(rung.number, fault->what(), text, fault->offset()),
            BrokenRungOf(error, rung.number));
        continue;
      }
      out.EndRung();
      for (const RungTextNote& note : notes) {
        const ReadError place =
            RungError(rung, routine, note.offset, note.message);
        warnings_.push_back(Warning(file_, place.line(), place.text()));
      }
    }
  }

  // The error at byte `offset` of the rung's text.
  ReadError RungError(const Rung& rung, const std::string& routine,
                      size_t offset, const std::string& text) const {
    const std::string message = RungPlace(owner_, routine, rung.number) + text;
    const Segment* segment = nullptr;
    for (const Segment& s : rung.segments) {
      if (s.offset > offset) break;
      segment = &s;
    }
    if (segment == nullptr) return ReadError(file_, rung.line, 1, message);
    // Walk the file's bytes from the segment's start to the fault: the
    // reader made one line end of CR LF, and one character of an entity.
    size_t raw = ByteOf(segment->line, segment->column);
    if (segment->cdata) raw += std::string_view("<![CDATA[").size();
    for (size_t i = segment->offset; i < offset && raw < bytes_.size();) {
      const char c = bytes_[raw];
      if (c == '\r') {
        raw += raw + 1 < bytes_.size() && bytes_[raw + 1] == '\n' ? 2 : 1;
        ++i;
      } else if (c == '&' && !segment->cdata) {
        const size_t semicolon = bytes_.find(';', raw);
        if (semicolon == std::string_view::npos) break;
        i += EntityLength(bytes_.substr(raw, semicolon - raw));
        raw = semicolon + 1;
      } else {
        ++raw;
        ++i;
      }
    }
    const auto [line, column] = LineAndColumn(raw);
    return ReadError(file_, line, column, message);
  }

  size_t ByteOf(int line, int column) const {
    return XmlByteOf(bytes_, line, column);
  }

  std::pair<int, int> LineAndColumn(size_t offset) const {
    return XmlLineAndColumn(bytes_, offset);
  }

  std::string_view bytes_;
  XmlInput in_;
  QXmlStreamReader& xml_;
  std::string file_;
  BrokenRungs broken_;
  std::string owner_;        // the program or add-on instruction being read
  std::string target_type_;  // the root's: Controller, Program, Routine...
  std::map<std::string, Program::EntryRoutines, std::less<>> entries_;
  std::vector<std::string> whole_programs_;
  std::set<std::string, std::less<>> described_;
  std::map<std::string, bool, std::less<>> constants_;
  ListingWriter programs_;
  // Add-on instructions follow the programs.
  ListingWriter instructions_{kInstructionScope};
  ListingWriter* section_ = &programs_;
  std::vector<std::string> warnings_;
  int pending_edits_ = 0;  // in the routine being read
  int token_line_ = 1;
  int token_column_ = 0;
};

}  // namespace

void ReadL5x(std::string_view bytes, const std::string& file_name,
             BrokenRungs broken, Program* out) {
  L5xReader(bytes, file_name, broken).Read(out);
}

}  // namespace exports
