#include "exports/rung_text.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "ladder/instructions.h"
#include "ladder/tokenizer.h"

namespace exports {
namespace {

bool IsSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The character at `i` for a message: the whole UTF-8 sequence.
std::string CharacterAt(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  return std::string(text.substr(i, length));
}

// A contact's or coil's mnemonic, spelled as the listing spells it whatever
// the export's case: the controller reads names without regard to case, the
// listing draws the symbol only for its own spelling.
std::string_view Mnemonic(std::string_view name) {
  const ladder::Instruction* instruction = ladder::FindInstruction(name);
  return instruction != nullptr && ladder::IsSymbol(instruction->drawn)
             ? instruction->mnemonic
             : name;
}

class RungParser {
 public:
  RungParser(std::string_view text, ListingWriter* out,
             std::vector<RungTextNote>* notes)
      : text_(text), out_(out), notes_(notes) {}

  size_t Run() {
    std::vector<size_t> branches;  // offsets of the open '['
    size_t i = 0;
    for (;;) {
      while (i < text_.size() && IsSpace(text_[i])) ++i;
      if (i >= text_.size()) {
        if (!branches.empty()) Fail("'[' is not closed", branches.back());
        Fail("the rung ends without ';'", text_.size());
      }
      const char c = text_[i];
      if (c == ';') {
        if (!branches.empty()) Fail("'[' is not closed", branches.back());
        return i + 1;
      }
      if (c == '[') {
        branches.push_back(i);
        out_->Marker("BST");
        ++i;
      } else if (c == ',') {
        if (branches.empty()) Fail("',' outside a branch", i);
        out_->Marker("NXB");
        ++i;
      } else if (c == ']') {
        if (branches.empty()) Fail("']' without '['", i);
        branches.pop_back();
        out_->Marker("BND");
        ++i;
      } else if (IsNameStart(c)) {
        i = Instruction(i);
      } else {
        Fail("unexpected '" + CharacterAt(text_, i) + "'", i);
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& message, size_t offset) const {
    throw RungTextError(message, offset);
  }

  // Reads NAME(operands) at `start`; returns the offset past its ')'.
  size_t Instruction(size_t start) {
    size_t i = start;
    while (i < text_.size() && IsNameChar(text_[i])) ++i;
    const std::string_view name = text_.substr(start, i - start);
    while (i < text_.size() && IsSpace(text_[i])) ++i;
    if (i >= text_.size() || text_[i] != '(') {
      // NOP; as hand-written exports have it: an instruction that takes no
      // operands reads the same without its parentheses.
      const ladder::Instruction* instruction = ladder::FindInstruction(name);
      if (instruction == nullptr || !ladder::TakesNoOperands(*instruction) ||
          ladder::IsMark(instruction->drawn)) {
        Fail("'(' expected after " + std::string(name), i);
      }
      notes_->push_back({start, std::string(name) +
                                    " without parentheses, read as " +
                                    std::string(instruction->mnemonic) + "()"});
      out_->Instruction(instruction->mnemonic, {});
      return i;
    }
    const size_t open = i++;
    operands_.clear();
    std::vector<size_t>& nesting = nesting_;
    nesting.clear();
    size_t operand_start = i;
    for (;; ++i) {
      if (i >= text_.size()) {
        if (!nesting.empty()) {
          Fail(std::string("'") + text_[nesting.back()] + "' is not closed",
               nesting.back());
        }
        Fail("'(' of " + std::string(name) + " is not closed", open);
      }
      const char c = text_[i];
      if (c == '\'' || c == '"') {
        i = StringEnd(i) - 1;
      } else if (c == '(' || c == '[') {
        nesting.push_back(i);
      } else if (c == ')') {
        if (nesting.empty()) break;
        if (text_[nesting.back()] != '(') {
          Fail("'[' is not closed", nesting.back());
        }
        nesting.pop_back();
      } else if (c == ']') {
        if (nesting.empty() || text_[nesting.back()] != '[') {
          Fail("']' without '['", i);
        }
        nesting.pop_back();
      } else if (c == ',' && nesting.empty()) {
        operands_.push_back(
            Trimmed(text_.substr(operand_start, i - operand_start)));
        operand_start = i + 1;
      } else if (c == ';') {
        // A rung ends only outside the operands: the instruction was cut.
        Fail("'(' of " + std::string(name) + " is not closed", open);
      }
    }
    const std::string_view last =
        Trimmed(text_.substr(operand_start, i - operand_start));
    // NAME() has no operands; NAME(a,) has an empty last one.
    if (!operands_.empty() || !last.empty()) operands_.push_back(last);
    for (std::string_view& operand : operands_) operand = Escaped(operand);
    const std::string_view mnemonic = Mnemonic(name);
    // The listing reads its marks' names, spelled as it spells them, as the
    // marks.
    const ladder::Drawn drawn = ladder::DrawnAs(mnemonic);
    if (ladder::IsMark(drawn)) {
      // The listing reads the name as its own mark, never as a block.
      Fail(std::string(name) +
               " is a mark of the listing; it cannot be "
               "drawn as an instruction",
           start);
    }
    // A contact or coil draws its tag; without one the drawing would stop,
    // and an empty one (XIC(,)) names none.
    if ((operands_.empty() || operands_.front().empty()) &&
        ladder::IsSymbol(drawn)) {
      Fail(std::string(name) + " without a tag", open);
    }
    out_->Instruction(mnemonic, operands_);
    return i + 1;
  }

  // `operand` with each control character inside its string literals
  // written as the controller's escape ($N, $R, $T, $hh): a line of the
  // listing holds no line end, and a space would be another text.
  std::string_view Escaped(std::string_view operand) {
    const auto control = [](char c) {
      return static_cast<unsigned char>(c) < 0x20;
    };
    if (std::none_of(operand.begin(), operand.end(), control)) return operand;
    std::string& out = escaped_.emplace_back();
    char quote = 0;
    for (size_t i = 0; i < operand.size(); ++i) {
      const char c = operand[i];
      if (quote == 0) {
        if (c == '\'' || c == '"') quote = c;
        out += c;
      } else if (c == '$' && i + 1 < operand.size()) {
        out += c;
        out += operand[++i];
      } else if (c == quote) {
        quote = 0;
        out += c;
      } else if (c == '\n') {
        out += "$N";
      } else if (c == '\r') {
        out += "$R";
      } else if (c == '\t') {
        out += "$T";
      } else if (control(c)) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += '$';
        out += kHex[(c >> 4) & 0xF];
        out += kHex[c & 0xF];
      } else {
        out += c;
      }
    }
    return out;
  }

  // The offset past the string literal that opens at `start`.
  size_t StringEnd(size_t start) const {
    const size_t end = QuotedTextEnd(text_, start);
    if (end == std::string_view::npos) {
      Fail("string literal is not closed", start);
    }
    return end;
  }

  std::string_view text_;
  ListingWriter* out_;
  std::vector<RungTextNote>* notes_;
  std::vector<std::string_view> operands_;
  std::vector<size_t> nesting_;      // offsets of the open '(' and '['
  std::deque<std::string> escaped_;  // operands written with escapes
};

}  // namespace

size_t QuotedTextEnd(std::string_view text, size_t start) {
  const char quote = text[start];
  for (size_t i = start + 1; i < text.size(); ++i) {
    if (text[i] == '$') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

size_t RungTextEnd(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'' || text[i] == '"') {
      const size_t end = QuotedTextEnd(text, i);
      if (end == std::string_view::npos) return end;
      i = end - 1;
    } else if (text[i] == ';') {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

std::string BrokenRungText(int number, std::string_view why,
                           std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t start = 0;
  while (start < offset && IsSpace(text[start])) ++start;
  int line = 1;
  int column = 1;
  for (size_t i = start; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
               text[i] != '\r') {
      ++column;
    }
  }
  std::string message = "rung " + std::to_string(number) + ": ";
  message.append(why);
  message += line > 1 ? " at line " + std::to_string(line) + ", column "
                      : " at column ";
  message += std::to_string(column);
  return message;
}

size_t WriteRungText(std::string_view text, ListingWriter* out,
                     std::vector<RungTextNote>* notes) {
  return RungParser(text, out, notes).Run();
}

std::string RungTextOfLines(const ladder::Listing& listing, int sor_line,
                            int eor_line) {
  std::string text = "N: ";
  ladder::Tokens tokens;
  std::string scratch;
  for (int line = sor_line + 1; line < eor_line; ++line) {
    ladder::TokenizeLine(listing, static_cast<size_t>(line), &tokens);
    if (tokens.empty()) continue;
    const std::string_view mnemonic = tokens.mnemonic();
    if (mnemonic == "BST") {
      text += '[';
    } else if (mnemonic == "NXB") {
      text += ',';
    } else if (mnemonic == "BND") {
      text += ']';
    } else {
      text.append(listing.ToUtf8(mnemonic, &scratch));
      text += '(';
      for (size_t i = 1; i < tokens.size(); ++i) {
        if (i > 1) text += ',';
        text.append(listing.ToUtf8(tokens[i], &scratch));
      }
      text += ')';
    }
  }
  return text + ";";
}

}  // namespace exports
