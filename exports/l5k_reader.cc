#include "exports/l5k_reader.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exports/diagnostics.h"
#include "exports/listing_writer.h"
#include "exports/rung_text.h"
#include "ladder/operands.h"
#include "ladder/text_codec.h"

namespace exports {
namespace {

bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_';
}

// The value of a '$' escape in a quoted L5K text: $N, $L and $R a line end
// ($R$N one), $Q a double quote, $hh the character of that code in hex; any
// other character stands for itself.
size_t Unescape(std::string_view text, size_t i, std::string* out) {
  if (i >= text.size()) return i;
  const char c = text[i];
  auto hex = [](char h) -> int {
    if (h >= '0' && h <= '9') return h - '0';
    if (h >= 'a' && h <= 'f') return h - 'a' + 10;
    if (h >= 'A' && h <= 'F') return h - 'A' + 10;
    return -1;
  };
  if (i + 1 < text.size() && hex(c) >= 0 && hex(text[i + 1]) >= 0) {
    // The character of that code, as UTF-8 like the rest of the text. No
    // text holds a NUL: $00hh is the four-digit form of $hh.
    int code = hex(c) * 16 + hex(text[i + 1]);
    if (code == 0 && i + 3 < text.size() && hex(text[i + 2]) >= 0 &&
        hex(text[i + 3]) >= 0) {
      code = hex(text[i + 2]) * 16 + hex(text[i + 3]);
      i += 2;
    }
    if (code < 0x80) {
      *out += static_cast<char>(code);
    } else {
      *out += static_cast<char>(0xC0 | (code >> 6));
      *out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return i + 2;
  }
  switch (c) {
    case 'N':
    case 'n':
    case 'L':
    case 'l':
      *out += '\n';
      break;
    case 'R':
    case 'r':
      // A line end is $N, or $R$N from some exporters; $R alone is one too.
      if (i + 2 < text.size() && text[i + 1] == '$' &&
          std::string_view("NnLl").find(text[i + 2]) !=
              std::string_view::npos) {
        break;
      }
      *out += '\n';
      break;
    case 'T':
    case 't':
      *out += '\t';
      break;
    case 'P':
    case 'p':
      *out += '\n';
      break;
    case 'Q':
    case 'q':
      *out += '"';
      break;
    default:
      *out += c;
  }
  return i + 1;
}

// `bytes` with each byte that starts no UTF-8 character made U+FFFD.
std::string RepairedUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 16);
  for (size_t bad;
       (bad = ladder::FirstInvalidUtf8(bytes)) != std::string_view::npos;) {
    out.append(bytes.substr(0, bad));
    out += "\xEF\xBF\xBD";
    bytes.remove_prefix(bad + 1);
  }
  out.append(bytes);
  return out;
}

class L5kReader {
 public:
  // The export is UTF-8, or else in the system's code page of an older
  // exporter, read as the listing reads a file that is not UTF-8: as
  // GB18030. The listing is UTF-8 either way.
  L5kReader(std::string_view bytes, const std::string& file_name,
            BrokenRungs broken)
      : text_(bytes), file_(file_name), broken_(broken) {
    if (text_.starts_with("\xEF\xBB\xBF")) {
      // Marked as UTF-8: a stray byte that is not is shown as U+FFFD.
      if (!ladder::IsValidUtf8(text_)) {
        converted_ = RepairedUtf8(text_);
        text_ = converted_;
      }
    } else if (ladder::DetectEncoding(text_) != ladder::Encoding::kUtf8) {
      converted_ = ladder::Gb18030ToUtf8(text_);
      text_ = converted_;
    }
    if (text_.starts_with("\xEF\xBB\xBF")) {
      pos_ = 3;
      has_bom_ = true;
    }
    // Lines ended by CR alone (an old Mac's) end at LF here, byte for byte,
    // so that offsets stay those of the file.
    for (size_t cr = text_.find('\r'); cr != std::string_view::npos;
         cr = text_.find('\r', cr + 1)) {
      if (cr + 1 < text_.size() && text_[cr + 1] == '\n') continue;
      if (converted_.data() != text_.data()) converted_ = std::string(text_);
      converted_[cr] = '\n';
      text_ = converted_;
    }
  }

  void Read(Program* out) {
    for (;;) {
      SkipSpaceAndComments();
      if (pos_ >= text_.size()) break;
      const size_t start = pos_;
      const std::string_view word = Word();
      const bool outside = open_.empty();
      if (word.empty() || !IsKnownWord(word) || Declares(word) ||
          AliasDeclares() || NamedInAList(word)) {
        // Data types, modules, tags, tasks and the like hold no logic; of
        // a program's tags and an add-on instruction's parameters and local
        // tags the names are kept, which its logic means as its own.
        if (Declares(word) || AliasDeclares()) {
          if (in_tags_ && in_parameters_) {
            Parameter(word);
          } else if (in_tags_) {
            section_->OwnTag(owner_, word);
            if (AliasDeclares()) section_->Alias(owner_, word, AliasTarget());
          }
          if (in_tags_) DeclarationNotes(word);
          // A declaration may run over several lines: the next is after it.
          if (in_tags_) {
            const size_t end = StatementEnd();
            TagDetails(word, text_.substr(pos_, end - pos_));
            pos_ = end;
          }
        } else if (word == "TAG" || word == "PARAMETERS" ||
                   word == "LOCAL_TAGS") {
          in_tags_ = true;
          in_parameters_ = word == "PARAMETERS";
        } else if (word == "END_TAG" || word == "END_PARAMETERS" ||
                   word == "END_LOCAL_TAGS") {
          in_tags_ = in_parameters_ = false;
        }
        SkipRestOfLine();
        if (outside) ends_whole_ = EndsAStatement(start, word);
        continue;
      }
      ends_whole_ = true;
      if (word == "IE_VER") {
        if (ie_ver_ || controller_) {
          FailAt(start,
                 "a second export begins here; a file holds one controller");
        }
        ie_ver_ = true;
        SkipRestOfLine();
        ends_whole_ = EndsAStatement(start, word);
        continue;
      }
      if (word == "CONTROLLER") {
        // Two exports joined into one file: refused, as two XML roots are.
        if (controller_) {
          FailAt(start, "a second CONTROLLER; a file holds one controller");
        }
        controller_ = true;
      }
      if (word == "CONTROLLER" || word == "PROGRAM" ||
          word == "ADD_ON_INSTRUCTION_DEFINITION") {
        Open(word, start);
      } else if (word == "END_CONTROLLER" || word == "END_PROGRAM" ||
                 word == "END_ADD_ON_INSTRUCTION_DEFINITION") {
        Close(word, start);
      } else if (word == "ROUTINE") {
        Routine(start);
      } else if (word == "ST_ROUTINE") {
        OtherRoutine(start, "END_ST_ROUTINE", "structured text routine of", "",
                     "line", "lines");
      } else if (word == "FBD_ROUTINE") {
        OtherRoutine(start, "END_FBD_ROUTINE",
                     "function block diagram routine of", "SHEET", "sheet",
                     "sheets");
      } else if (word == "SFC_ROUTINE") {
        OtherRoutine(start, "END_SFC_ROUTINE",
                     "sequential function chart routine of", "STEP", "step",
                     "steps");
      } else if (word == "ENCODED_DATA") {
        Encoded(start);
      } else {
        const std::string end_word = "END_" + std::string(word);
        OtherRoutine(
            start, end_word,
            "routine of a kind not read (" + std::string(word) + ") of", "",
            "line", "lines");
      }
    }
    if (!open_.empty()) {
      FailAt(text_.size(), "the file is cut short: " + open_.back().keyword +
                               " has no END_" + open_.back().keyword);
    }
    // Outside the blocks an export holds statements and whole blocks; a
    // file cut between them ends inside a line, or after its header.
    if (!ends_whole_) {
      FailAt(text_.size(),
             "the file is cut short: its last line is not a whole statement");
    }
    if (ie_ver_ && !controller_) {
      FailAt(text_.size(),
             "the file is cut short: no CONTROLLER follows IE_VER");
    }
    if (programs_.lines() == 0 && instructions_.lines() == 0) {
      warnings_.push_back(
          Warning(file_, 1, "the export holds no routine; nothing to draw"));
    }
    programs_.Append(std::move(instructions_));
    programs_.End();
    programs_.MoveInto(out);
    out->format = Format::kL5k;
    out->entry_routines = std::move(entries_);
    out->whole_programs = std::move(whole_programs_);
    out->described_tags = std::move(described_);
    out->constant_bits = std::move(constants_);
    out->warnings = std::move(warnings_);
  }

 private:
  // The line (from 1) of a byte offset. The starts of lines are found once,
  // as far as offsets are asked for.
  int Line(size_t offset) const {
    offset = std::min(offset, text_.size());
    for (; scanned_to_ < offset; ++scanned_to_) {
      if (text_[scanned_to_] == '\n') line_starts_.push_back(scanned_to_ + 1);
    }
    return static_cast<int>(
        std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) -
        line_starts_.begin());
  }

  // Line (from 1) and column (from 1, in characters) of a byte offset.
  std::pair<int, int> Position(size_t offset) const {
    offset = std::min(offset, text_.size());
    const int line = Line(offset);
    const size_t line_start = line_starts_[line - 1];
    int column = 1;
    // A byte-order mark is no character of the first line.
    const size_t from = line_start == 0 && has_bom_ ? 3 : line_start;
    for (size_t i = from; i < offset; ++i) {
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
    }
    return {line, column};
  }

  [[noreturn]] void FailAt(size_t offset, const std::string& text) const {
    const auto [line, column] = Position(offset);
    ThrowReadError(file_, line, column, text);
  }

  void SkipSpaceAndComments() {
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
      if (text_.substr(pos_).starts_with("(*")) {
        const size_t close = text_.find("*)", pos_ + 2);
        if (close == std::string_view::npos) {
          FailAt(pos_, "the file is cut short: a comment is not closed");
        }
        pos_ = close + 2;
        continue;
      }
      return;
    }
  }

  void SkipLine() {
    const size_t end = text_.find('\n', pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
  }

  // Skips the rest of a line that holds no logic, and the whole of any
  // comment opening on it, however many lines that takes. A comment's
  // opening inside a text quoted on the line is no comment.
  void SkipRestOfLine() {
    size_t line_end = text_.find('\n', pos_);
    if (line_end == std::string_view::npos) line_end = text_.size();
    while (pos_ < line_end) {
      const char c = text_[pos_];
      if (c == '"' || c == '\'') {
        const size_t end = QuotedTextEnd(text_.substr(0, line_end), pos_);
        pos_ = end == std::string_view::npos ? pos_ + 1 : end;
      } else if (text_.substr(pos_, 2) == "(*") {
        const size_t close = text_.find("*)", pos_ + 2);
        if (close == std::string_view::npos) {
          FailAt(pos_, "the file is cut short: a comment is not closed");
        }
        pos_ = close + 2;
        line_end = text_.find('\n', pos_);
        if (line_end == std::string_view::npos) line_end = text_.size();
      } else {
        ++pos_;
      }
    }
    pos_ = std::min(line_end + 1, text_.size());
  }

  // The words that open or close logic, read by Read; others are skipped.
  static bool IsKnownWord(std::string_view word) {
    return word == "IE_VER" || word == "CONTROLLER" || word == "PROGRAM" ||
           word == "ADD_ON_INSTRUCTION_DEFINITION" ||
           word == "END_CONTROLLER" || word == "END_PROGRAM" ||
           word == "END_ADD_ON_INSTRUCTION_DEFINITION" || word == "ROUTINE" ||
           word == "ENCODED_DATA" || word.ends_with("_ROUTINE");
  }

  // Whether `word`, just read, is the name in a declaration (a tag named
  // Step_ROUTINE : DINT) rather than a keyword.
  bool Declares(std::string_view word) const {
    if (word == "IE_VER") return false;
    size_t at = pos_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    return at < text_.size() && text_[at] == ':';
  }

  // Whether `word`, just read, is a name in a list (a task's programs,
  // `FILL_ROUTINE;`) rather than the keyword of a kind of routine, which a
  // name follows.
  bool NamedInAList(std::string_view word) const {
    if (!word.ends_with("_ROUTINE")) return false;
    size_t at = pos_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    return at < text_.size() && (text_[at] == ';' || text_[at] == ',');
  }

  // The offset past the ';' that ends the statement at pos_, outside its
  // quoted texts; the text's end when none does.
  size_t StatementEnd() const {
    size_t end = pos_;
    while (end < text_.size() && text_[end] != ';') {
      if (text_[end] == '"' || text_[end] == '\'') {
        const size_t closed = QuotedTextEnd(text_, end);
        end = closed == std::string_view::npos ? text_.size() : closed;
      } else {
        ++end;
      }
    }
    return std::min(end + 1, text_.size());
  }

  // The parameter `name` declared from pos_ on, with its usage and whether
  // it is required, as its attributes say: `Out : BOOL (Usage := Output,
  // Required := Yes, ...);`, over as many lines as the declaration takes.
  void Parameter(std::string_view name) {
    const std::string_view declaration =
        text_.substr(pos_, StatementEnd() - pos_);
    // The word after `attribute :=`, where the attribute's name is a word of
    // its own outside quoted texts (a description may say "Usage").
    const auto value = [declaration](std::string_view attribute) {
      size_t i = 0;
      while (i < declaration.size()) {
        const char c = declaration[i];
        if (c == '"' || c == '\'') {
          const size_t closed = QuotedTextEnd(declaration, i);
          if (closed == std::string_view::npos) break;
          i = closed;
          continue;
        }
        if (!IsWordChar(c)) {
          ++i;
          continue;
        }
        const size_t word = i;
        while (i < declaration.size() && IsWordChar(declaration[i])) ++i;
        if (declaration.substr(word, i - word) != attribute) continue;
        size_t at = i;
        while (at < declaration.size() && IsSpace(declaration[at])) ++at;
        if (declaration.substr(at, 2) != ":=") continue;
        at += 2;
        while (at < declaration.size() && IsSpace(declaration[at])) ++at;
        size_t to = at;
        while (to < declaration.size() && IsWordChar(declaration[to])) ++to;
        return declaration.substr(at, to - at);
      }
      return std::string_view();
    };
    section_->Parameter(owner_, name, value("Usage"),
                        value("Required") == "Yes");
  }

  // What the declaration of `name` at pos_ tells the drawing, `name : TYPE
  // (Description := "...", COMMENT.DN := "...") := [...]` or `name OF
  // target (...)`: its description, its members' comments, and a timer's
  // or counter's preset and accumulated value, its data's second and third.
  void DeclarationNotes(std::string_view name) {
    const std::string_view declaration =
        text_.substr(pos_, StatementEnd() - pos_);
    size_t i = 0;
    const auto skip_space = [&] {
      while (i < declaration.size() && IsSpace(declaration[i])) ++i;
    };
    const auto word = [&] {
      const size_t from = i;
      while (i < declaration.size() &&
             (IsWordChar(declaration[i]) || declaration[i] == '.' ||
              declaration[i] == ':' || declaration[i] == '[' ||
              declaration[i] == ']')) {
        ++i;
      }
      return declaration.substr(from, i - from);
    };
    skip_space();
    std::string_view type;
    if (i < declaration.size() && declaration[i] == ':' &&
        declaration.substr(i, 2) != ":=") {
      ++i;
      skip_space();
      type = word();
    }
    const size_t open = declaration.find('(', i);
    const size_t assign = declaration.find(":=", i);
    if (open != std::string_view::npos &&
        (assign == std::string_view::npos || open < assign ||
         declaration.substr(i, open - i).find_first_not_of(" \t\r\n") ==
             std::string_view::npos)) {
      i = open + 1;
      // Attributes: KEY := value, ... up to the ')'.
      while (i < declaration.size() && declaration[i] != ')') {
        skip_space();
        const std::string_view key = word();
        skip_space();
        if (declaration.substr(i, 2) != ":=") {
          ++i;
          continue;
        }
        i += 2;
        skip_space();
        if (i < declaration.size() && declaration[i] == '"') {
          const size_t end = QuotedTextEnd(declaration, i);
          if (end == std::string_view::npos) return;
          const std::string_view quoted =
              declaration.substr(i + 1, end - i - 2);
          std::string text;
          for (size_t k = 0; k < quoted.size();) {
            if (quoted[k] == '$') {
              k = Unescape(quoted, k + 1, &text);
            } else {
              text += quoted[k++];
            }
          }
          if (key == "Description") {
            section_->Description(owner_, name, text);
          } else if (key.starts_with("COMMENT")) {
            section_->Description(
                owner_, std::string(name) + std::string(key.substr(7)), text);
          }
          i = end;
        } else {
          while (i < declaration.size() && declaration[i] != ',' &&
                 declaration[i] != ')') {
            ++i;
          }
        }
        skip_space();
        if (i < declaration.size() && declaration[i] == ',') ++i;
      }
      if (i < declaration.size()) ++i;
    }
    if (type != "TIMER" && type != "COUNTER") return;
    const size_t data = declaration.find(":=", i);
    if (data == std::string_view::npos) return;
    const size_t bracket = declaration.find('[', data);
    if (bracket == std::string_view::npos) return;
    // [control, PRE, ACC]
    std::vector<std::string_view> values;
    size_t from = bracket + 1;
    for (size_t k = from; k < declaration.size() && values.size() < 3; ++k) {
      if (declaration[k] == ',' || declaration[k] == ']') {
        std::string_view value = declaration.substr(from, k - from);
        while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
        while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
        values.push_back(value);
        from = k + 1;
        if (declaration[k] == ']') break;
      }
    }
    if (values.size() == 3) {
      section_->Value(owner_, name, "PRE", values[1]);
      section_->Value(owner_, name, "ACC", values[2]);
    }
  }

  // The target of the alias declared at pos_, `OF Local:1:I.Data.0`.
  std::string_view AliasTarget() const {
    size_t at = text_.find("OF", pos_) + 2;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    size_t end = at;
    while (end < text_.size() && !IsSpace(text_[end]) && text_[end] != '(' &&
           text_[end] != ';') {
      ++end;
    }
    return text_.substr(at, end - at);
  }

  // Whether the word just read names an alias being declared, `Name OF
  // Target`.
  bool AliasDeclares() const {
    size_t at = pos_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    return at > pos_ && text_.substr(at, 2) == "OF" &&
           (at + 2 >= text_.size() || IsSpace(text_[at + 2]));
  }

  // Whether the line skipped from `start` to pos_, which began with `word`,
  // ends a statement (with ';') or a block (an END_ word).
  bool EndsAStatement(size_t start, std::string_view word) const {
    if (word.starts_with("END_")) return true;
    std::string_view line = text_.substr(start, pos_ - start);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' ||
                             line.back() == '\r' || line.back() == '\n')) {
      line.remove_suffix(1);
    }
    return line.ends_with(';');
  }

  // Adds the line from `line_start`, read up to pos_ (its end or further),
  // to `source` without its line end.
  void KeepLine(size_t line_start, std::string* source) const {
    size_t end = text_.find('\n', line_start);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view line = text_.substr(line_start, end - line_start);
    while (!line.empty() &&
           (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    source->append(line);
    source->push_back('\n');
  }

  std::string_view Word() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  std::string_view NameAfter(size_t keyword) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
      ++pos_;
    }
    const std::string_view name = Word();
    if (name.empty()) {
      FailAt(pos_, "a name expected after " +
                       std::string(text_.substr(keyword, pos_ - keyword)));
    }
    return name;
  }

  // What a tag's declaration (" : BOOL (Description := "...", Constant :=
  // true) := 1;") tells the check: its description, and a constant BOOL's
  // value.
  void TagDetails(std::string_view tag, std::string_view declaration) {
    std::string key(tag);
    if (!owner_.empty()) {
      key = (section_ == &instructions_ ? kInstructionScope : kProgramScope) +
            owner_ + "." + key;
    }
    key = ladder::AsciiUpper(key);
    const size_t open = declaration.find('(');
    const size_t assign = declaration.find(":=");
    if (open == std::string_view::npos || open > assign) return;
    const size_t at =
        static_cast<size_t>(declaration.data() - text_.data()) + open;
    const std::string_view attributes = HeaderAfter(at);
    if (!AttributeValue(attributes, "Description").empty()) {
      described_.insert(key);
    }
    const std::string constant =
        ladder::AsciiUpper(AttributeValue(attributes, "Constant"));
    const std::string_view type = declaration.substr(0, open);
    if ((constant != "TRUE" && constant != "YES") ||
        type.find("BOOL") == std::string_view::npos) {
      return;
    }
    std::string_view value = declaration.substr(open + 2 + attributes.size());
    const size_t value_at = value.find(":=");
    if (value_at == std::string_view::npos) return;
    value.remove_prefix(value_at + 2);
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    if (value.starts_with('0') || value.starts_with('1')) {
      constants_[key] = value.front() == '1';
    }
  }

  // The parenthesised attribute list that starts at or after `at` (past
  // spaces and line ends), without moving on; empty where none is, or it is
  // not closed.
  std::string_view HeaderAfter(size_t at) const {
    while (at < text_.size() && IsSpace(text_[at])) ++at;
    if (at >= text_.size() || text_[at] != '(' || text_.substr(at, 2) == "(*") {
      return {};
    }
    int depth = 0;
    for (size_t i = at; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' || c == '\'') {
        const size_t end = QuotedTextEnd(text_, i);
        if (end == std::string_view::npos) return {};
        i = end - 1;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return text_.substr(at + 1, i - at - 1);
      }
    }
    return {};
  }

  // The value of `name := value` (or := "value") in an attribute list;
  // empty when it holds none.
  static std::string AttributeValue(std::string_view attributes,
                                    std::string_view name) {
    for (size_t at = attributes.find(name); at != std::string_view::npos;
         at = attributes.find(name, at + 1)) {
      const bool starts = at == 0 || !IsWordChar(attributes[at - 1]);
      size_t i = at + name.size();
      if (!starts || (i < attributes.size() && IsWordChar(attributes[i]))) {
        continue;
      }
      while (i < attributes.size() && IsSpace(attributes[i])) ++i;
      if (attributes.substr(i, 2) != ":=") continue;
      i += 2;
      while (i < attributes.size() && IsSpace(attributes[i])) ++i;
      const bool quoted = i < attributes.size() && attributes[i] == '"';
      if (quoted) ++i;
      size_t end = i;
      while (end < attributes.size() &&
             (quoted ? attributes[end] != '"' : IsWordChar(attributes[end]))) {
        ++end;
      }
      return std::string(attributes.substr(i, end - i));
    }
    return {};
  }

  // Skips a parenthesised attribute list, if one follows, and returns it.
  std::string_view Attributes() {
    size_t i = pos_;
    while (i < text_.size() && IsSpace(text_[i])) ++i;
    // A comment is no attribute list.
    if (i >= text_.size() || text_[i] != '(' || text_.substr(i, 2) == "(*") {
      return {};
    }
    const size_t open = i;
    int depth = 0;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (c == '"' || c == '\'') {
        i = StringEnd(i) - 1;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        pos_ = i + 1;
        return text_.substr(open + 1, i - open - 1);
      }
    }
    FailAt(open, "the file is cut short: '(' is not closed");
  }

  // The offset past the quoted text that opens at `start`.
  size_t StringEnd(size_t start) const {
    const size_t end = QuotedTextEnd(text_, start);
    if (end == std::string_view::npos) {
      FailAt(start, "the file is cut short: a quoted text is not closed");
    }
    return end;
  }

  void Open(std::string_view word, size_t start) {
    // A program or an add-on instruction holds no other.
    if (word != "CONTROLLER" && !open_.empty() &&
        open_.back().keyword != "CONTROLLER") {
      FailAt(start, open_.back().keyword + " " + open_.back().name +
                        " has no END_" + open_.back().keyword + " before " +
                        std::string(word));
    }
    std::string name(NameAfter(start));
    if (word == "PROGRAM") {
      owner_ = name;
      section_ = &programs_;
      // A text export is of a whole controller: every program is whole.
      const std::string_view header = HeaderAfter(pos_);
      // MAIN := and FAULT := as exporters write them; the XML form's names
      // as some hand-made files do.
      std::string main = AttributeValue(header, "MAIN");
      std::string fault = AttributeValue(header, "FAULT");
      if (main.empty()) main = AttributeValue(header, "MainRoutineName");
      if (fault.empty()) fault = AttributeValue(header, "FaultRoutineName");
      entries_[name] = {std::move(main), std::move(fault)};
      whole_programs_.push_back(name);
    } else if (word == "ADD_ON_INSTRUCTION_DEFINITION") {
      owner_ = name;
      section_ = &instructions_;
    }
    open_.push_back({std::string(word), std::move(name)});
    SkipRestOfLine();
  }

  void Close(std::string_view word, size_t start) {
    const std::string_view opened = word.substr(4);
    if (open_.empty() || open_.back().keyword != opened) {
      // A block left open inside the one this closes is told as such.
      for (const OpenBlock& block : open_) {
        if (block.keyword == opened) {
          FailAt(start, open_.back().keyword + " " + open_.back().name +
                            " has no END_" + open_.back().keyword + " before " +
                            std::string(word));
        }
      }
      FailAt(start, std::string(word) + " without " + std::string(opened));
    }
    open_.pop_back();
    owner_.clear();
    in_tags_ = in_parameters_ = false;
    section_ = &programs_;
    SkipLine();
  }

  // A routine's statements: "RC: "comment";" and "N: rung text;" (or a
  // rung of another type).
  void Routine(size_t start) {
    const std::string routine(NameAfter(start));
    Attributes();
    ListingWriter& out = *section_;
    out.BeginRoutine(owner_, routine, Line(start));
    std::string comment;
    int number = 0;
    int pending_edits = 0;
    for (;;) {
      SkipSpaceAndComments();
      if (pos_ >= text_.size()) {
        FailAt(pos_, "the file is cut short: ROUTINE " + routine +
                         " has no END_ROUTINE");
      }
      const size_t statement = pos_;
      const std::string_view kind = Word();
      if (kind == "END_ROUTINE") {
        if (!comment.empty()) {
          // A comment is drawn above its rung; this one has none.
          warnings_.push_back(Warning(
              file_, Line(statement),
              RoutineName(owner_, routine) +
                  " ends with a rung comment without its rung; not shown"));
        }
        break;
      }
      while (pos_ < text_.size() &&
             (text_[pos_] == ' ' || text_[pos_] == '\t')) {
        ++pos_;
      }
      if (kind.empty() || pos_ >= text_.size() || text_[pos_] != ':') {
        FailAt(statement, RoutineName(owner_, routine) +
                              ": a rung (N:) or rung comment (RC:) expected");
      }
      ++pos_;
      if (kind == "RC") {
        // Two comments before one rung are both its comment.
        if (!comment.empty()) comment += '\n';
        comment += CommentText(routine, number);
        continue;
      }
      // Every rung is drawn; one of a pending edit (I, R, D, ...) says so.
      if (kind != "N") {
        comment = PendingEditComment(kind, comment);
        ++pending_edits;
      }
      out.Comment(comment);
      const ListingWriter::Mark mark = out.Here();
      out.BeginRung(number, Line(statement));
      comment.clear();
      try {
        std::vector<RungTextNote> notes;
        const size_t rung_start = pos_;
        pos_ += WriteRungText(text_.substr(pos_), &out, &notes);
        out.EndRung();
        for (const RungTextNote& note : notes) {
          warnings_.push_back(
              Warning(file_, Line(rung_start + note.offset),
                      RungPlace(owner_, routine, number) + note.message));
        }
      } catch (const RungTextError& error) {
        const std::string_view text = text_.substr(pos_);
        const std::string why =
            RungPlace(owner_, routine, number) + error.what();
        // The next rung begins past this one's ';', when it has one.
        const size_t end = RungTextEnd(text);
        if (broken_ == BrokenRungs::kRefuse || end == std::string_view::npos) {
          FailAt(pos_ + error.offset(), why);
        }
        const auto [line, column] = Position(pos_ + error.offset());
        out.BrokenRung(
            mark, BrokenRungText(number, error.what(), text, error.offset()),
            BrokenRungOf(ReadError(file_, line, column, why), number));
        pos_ += end;
      }
      ++number;
    }
    SkipLine();
    if (pending_edits > 0) {
      warnings_.push_back(Warning(
          file_, Line(start),
          PendingEditsText(RoutineName(owner_, routine), pending_edits)));
    }
  }

  // The quoted segments of a rung comment, joined, up to the ';'.
  std::string CommentText(const std::string& routine, int number) {
    std::string comment;
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) {
        FailAt(pos_, "the file is cut short: the comment of " +
                         RungPlace(owner_, routine, number) + "has no ';'");
      }
      if (text_[pos_] == ';') {
        ++pos_;
        return comment;
      }
      if (text_[pos_] != '"') {
        FailAt(pos_, RungPlace(owner_, routine, number) +
                         "a rung comment is quoted text");
      }
      const size_t end = StringEnd(pos_);
      const std::string_view quoted = text_.substr(pos_ + 1, end - pos_ - 2);
      for (size_t i = 0; i < quoted.size();) {
        if (quoted[i] == '$') {
          i = Unescape(quoted, i + 1, &comment);
        } else {
          comment += quoted[i++];
        }
      }
      pos_ = end;
    }
  }

  // A routine of another language: its size in `unit`s, counting the lines
  // whose first word is `counted` (every line when empty).
  void OtherRoutine(size_t start, std::string_view end_word,
                    const std::string& what, std::string_view counted,
                    const char* one, const char* many) {
    const std::string routine(NameAfter(start));
    Attributes();
    SkipLine();
    int count = 0;
    std::string source;
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) {
        FailAt(pos_,
               "the file is cut short: " + std::string(end_word.substr(4)) +
                   " " + routine + " has no " + std::string(end_word));
      }
      const size_t line_start = pos_;
      const std::string_view word = Word();
      if (word == end_word) break;
      if (counted.empty() || word == counted) ++count;
      SkipLine();
      KeepLine(line_start, &source);
    }
    SkipLine();
    const std::string size =
        what + " " + std::to_string(count) + " " + (count == 1 ? one : many);
    section_->RoutineNotShown(owner_, routine, Line(start), size,
                              std::move(source));
    warnings_.push_back(Warning(file_, Line(start),
                                RoutineName(owner_, routine) + " is a " + size +
                                    "; shown as a remark"));
  }

  // Source-protected logic: only its name can be shown.
  void Encoded(size_t start) {
    const std::string_view attributes = Attributes();
    const std::string type(Attribute(attributes, "EncodedType"));
    const std::string name(Attribute(attributes, "Name"));
    std::string source;
    for (;;) {
      SkipLine();
      while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) {
        FailAt(pos_,
               "the file is cut short: ENCODED_DATA has no "
               "END_ENCODED_DATA");
      }
      const size_t line_start = pos_;
      if (Word() == "END_ENCODED_DATA") break;
      pos_ = line_start;
      KeepLine(line_start, &source);
    }
    SkipLine();
    const int line = Line(start);
    if (type == "ADD_ON_INSTRUCTION_DEFINITION") {
      instructions_.RoutineNotShown(
          name, "", line, "add-on instruction whose logic is source-protected",
          std::move(source));
      warnings_.push_back(Warning(
          file_, line,
          name + " is a source-protected add-on instruction; shown as a "
                 "remark"));
    } else if (type == "ROUTINE" || type.ends_with("_ROUTINE")) {
      section_->RoutineNotShown(owner_, name, line, "source-protected routine",
                                std::move(source));
      warnings_.push_back(Warning(file_, line,
                                  RoutineName(owner_, name) +
                                      " is source-protected; shown as a "
                                      "remark"));
    }
  }

  // Whether offset `at` of an attribute list lies inside a quoted text.
  static bool InsideQuotes(std::string_view attributes, size_t at) {
    for (size_t i = 0; i < at; ++i) {
      if (attributes[i] == '"' || attributes[i] == '\'') {
        const size_t end = QuotedTextEnd(attributes, i);
        if (end == std::string_view::npos || end > at) return true;
        i = end - 1;
      }
    }
    return false;
  }

  // The value of `key := value` in an attribute list, without its quotes.
  static std::string_view Attribute(std::string_view attributes,
                                    std::string_view key) {
    size_t at = 0;
    while ((at = attributes.find(key, at)) != std::string_view::npos) {
      // A key quoted in another attribute's value is none.
      if (InsideQuotes(attributes, at)) {
        ++at;
        continue;
      }
      const bool starts = at == 0 || !IsWordChar(attributes[at - 1]);
      size_t i = at + key.size();
      at = i;
      if (!starts || (i < attributes.size() && IsWordChar(attributes[i]))) {
        continue;
      }
      while (i < attributes.size() && IsSpace(attributes[i])) ++i;
      if (!attributes.substr(i).starts_with(":=")) continue;
      i += 2;
      while (i < attributes.size() && IsSpace(attributes[i])) ++i;
      if (i < attributes.size() && attributes[i] == '"') {
        const size_t close = attributes.find('"', i + 1);
        return attributes.substr(i + 1, close == std::string_view::npos
                                            ? std::string_view::npos
                                            : close - i - 1);
      }
      size_t end = i;
      while (end < attributes.size() && attributes[end] != ',' &&
             !IsSpace(attributes[end])) {
        ++end;
      }
      return attributes.substr(i, end - i);
    }
    return {};
  }

  std::string converted_;  // the export as UTF-8, when it was not
  std::string_view text_;
  std::string file_;
  BrokenRungs broken_;
  size_t pos_ = 0;
  bool has_bom_ = false;     // the text starts with a byte-order mark
  bool ie_ver_ = false;      // the export's header was read
  bool controller_ = false;  // a CONTROLLER block was opened
  // What stands last outside the blocks ends as a statement or a block does.
  bool ends_whole_ = true;
  bool in_tags_ = false;  // between TAG (PARAMETERS, LOCAL_TAGS) and its end
  bool in_parameters_ = false;  // between PARAMETERS and its end
  std::string owner_;
  std::map<std::string, Program::EntryRoutines, std::less<>> entries_;
  std::vector<std::string> whole_programs_;
  std::set<std::string, std::less<>> described_;
  std::map<std::string, bool, std::less<>> constants_;
  ListingWriter programs_;
  ListingWriter instructions_{kInstructionScope};
  ListingWriter* section_ = &programs_;
  struct OpenBlock {
    std::string keyword;  // CONTROLLER, PROGRAM, ADD_ON_INSTRUCTION_DEFINITION
    std::string name;
  };
  std::vector<OpenBlock> open_;
  std::vector<std::string> warnings_;
  mutable std::vector<size_t> line_starts_ = {0};  // as far as scanned_to_
  mutable size_t scanned_to_ = 0;
};

}  // namespace

void ReadL5k(std::string_view bytes, const std::string& file_name,
             BrokenRungs broken, Program* out) {
  L5kReader(bytes, file_name, broken).Read(out);
}

}  // namespace exports
