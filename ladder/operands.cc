#include "ladder/operands.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ladder/instructions.h"

namespace ladder {
namespace {

// Words of an expression that are operators, not tags.
constexpr std::array<std::string_view, 6> kOperatorWords = {
    "AND", "OR", "XOR", "NOT", "MOD", "DIV"};

template <typename Container>
bool Contains(const Container& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The end of the identifier (letters, digits, '_') that starts at `i`.
size_t IdentifierEnd(std::string_view text, size_t i) {
  while (i < text.size() && (IsLetter(text[i]) || IsDigit(text[i]))) ++i;
  return i;
}

// A literal of IEC 61131-3 written with its type: T#5s, TIME#1h,
// INT#-3, BOOL#1.
bool IsTypedLiteral(std::string_view operand) {
  if (operand.empty() || !IsLetter(operand[0])) return false;
  const size_t end = IdentifierEnd(operand, 1);
  return end < operand.size() && operand[end] == '#';
}

bool IsLiteral(std::string_view operand) {
  if (operand.empty() || operand == "?" || operand == "??") return true;
  const char c = operand[0];
  if (IsDigit(c) || c == '\'' || c == '"' || c == '#') return true;
  if (IsTypedLiteral(operand)) return true;
  return (c == '-' || c == '+' || c == '.') && operand.size() > 1 &&
         IsDigit(operand[1]);
}

// A block's operand written as IEC 61131-3 writes a parameter of a call:
// FORMAL:=VALUE passes VALUE in, FORMAL=>TARGET takes the output into
// TARGET. The formal name is the block's own, no tag.
struct FormalParameter {
  std::string_view value;
  bool output = false;
};

std::optional<FormalParameter> FormalOf(std::string_view operand) {
  if (operand.empty() || !IsLetter(operand[0])) return std::nullopt;
  const std::string_view rest = operand.substr(IdentifierEnd(operand, 1));
  if (rest.starts_with(":=")) return FormalParameter{rest.substr(2), false};
  if (rest.starts_with("=>")) return FormalParameter{rest.substr(2), true};
  return std::nullopt;
}

bool IsNameByte(char c) {
  return IsLetter(c) || IsDigit(c) || c == '.' || c == ':';
}

// The end of the text quoted from `i` (a ' or "), where '$' escapes the
// character after it; the text's end when it does not close.
size_t QuoteEnd(std::string_view text, size_t i) {
  const char quote = text[i];
  for (++i; i < text.size() && text[i] != quote; ++i) {
    if (text[i] == '$') ++i;
  }
  return std::min(i + 1, text.size());
}

// The ']' that closes the '[' at `open`, or the text's size when none does.
size_t BracketClose(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '[') ++depth;
    if (text[i] == ']' && --depth == 0) return i;
  }
  return text.size();
}

// The end of the name that starts at `i`: its members, and its indices in
// brackets, which may hold expressions of their own.
size_t NameEnd(std::string_view text, size_t i) {
  while (i < text.size()) {
    if (text[i] == '[') {
      i = std::min(BracketClose(text, i) + 1, text.size());
    } else if (IsNameByte(text[i])) {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

// Whether `operand` computes a value rather than naming a tag: an operator
// or a space outside any index (Arr[Idx+1] names an element).
bool IsExpression(std::string_view operand) {
  for (size_t i = 0; i < operand.size(); ++i) {
    if (operand[i] == '[') {
      i = BracketClose(operand, i);
    } else if (std::string_view(" ()+-*<>=&|^").find(operand[i]) !=
               std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void AddExpressionNames(std::string_view text, std::vector<TagOperand>* out);

// The names read in the indices of `name` (Arr[Idx+1] reads Idx).
void AddIndexNames(std::string_view name, std::vector<TagOperand>* out) {
  for (size_t open = name.find('['); open != std::string_view::npos;) {
    const size_t close = BracketClose(name, open);
    AddExpressionNames(name.substr(open + 1, close - open - 1), out);
    open = close < name.size() ? name.find('[', close) : std::string_view::npos;
  }
}

// Each name an expression reads; numbers (16#FF, 1.5e-3), quoted texts,
// functions (a name before "(") and operator words are left out.
void AddExpressionNames(std::string_view text, std::vector<TagOperand>* out) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\'' || c == '"') {
      i = QuoteEnd(text, i);
    } else if (IsDigit(c)) {
      while (i < text.size() && (IsNameByte(text[i]) || text[i] == '#')) ++i;
    } else if (IsLetter(c) ||
               (c == '%' && i + 1 < text.size() && IsLetter(text[i + 1]))) {
      const size_t start = i;
      i = NameEnd(text, i + 1);
      const std::string_view name = text.substr(start, i - start);
      if (i < text.size() && text[i] == '#') {  // a typed literal, T#5s
        while (i < text.size() && (IsNameByte(text[i]) || text[i] == '#')) {
          ++i;
        }
        continue;
      }
      size_t next = i;
      while (next < text.size() && text[next] == ' ') ++next;
      const bool function = next < text.size() && text[next] == '(';
      if (!function && !Contains(kOperatorWords, name)) {
        out->push_back({name, Access::kRead});
      }
      AddIndexNames(name, out);
    } else {
      ++i;
    }
  }
}

// What a parameter written by its formal name passes: the names its value
// reads, or the tag its output is written into. TRUE and FALSE are values.
void AddFormalNames(const FormalParameter& formal,
                    std::vector<TagOperand>* out) {
  const std::string_view value = formal.value;
  if (IsLiteral(value) || value == "TRUE" || value == "FALSE") return;
  if (IsExpression(value) || Contains(kOperatorWords, value)) {
    AddExpressionNames(value, out);
    return;
  }
  out->push_back({value, formal.output ? Access::kWrite : Access::kRead});
  AddIndexNames(value, out);
}

// The tags of one operand of a line. `tag_role`: the operand may name a
// tag, which `access` uses; `symbol`: a contact's or coil's, its tag as
// written.
void AddOperandTags(std::string_view operand, bool tag_role, Access access,
                    bool symbol, std::vector<TagOperand>* tags) {
  if (!symbol) {
    if (const std::optional<FormalParameter> formal = FormalOf(operand)) {
      AddFormalNames(*formal, tags);
      return;
    }
  }
  if (!tag_role) return;
  if (!symbol) {
    // An expression written without quotes comes as one token a word: its
    // operators are no tags.
    if (Contains(kOperatorWords, operand)) return;
    // An expression may start with a number (2*Speed); a quoted text is
    // none. What it computes is read.
    if (IsExpression(operand) && operand[0] != '\'') {
      AddExpressionNames(operand, tags);
      return;
    }
  }
  if (IsLiteral(operand)) return;
  tags->push_back({operand, access});
  AddIndexNames(operand, tags);
}

// `operand` as the rules above read it: in GB18030 a lead byte (0x81-0xFE)
// takes the byte after it, as the tokens were cut, so that byte is no
// bracket, operator or quote. Such a text is copied into `*masked` with
// each of those bytes made 0x80, a byte of a name; others stand as they
// are.
std::string_view Masked(std::string_view operand, Encoding encoding,
                        std::string* masked) {
  if (encoding != Encoding::kGb18030) return operand;
  size_t i = 0;
  while (i < operand.size() && static_cast<unsigned char>(operand[i]) < 0x81) {
    ++i;
  }
  if (i == operand.size()) return operand;
  masked->assign(operand);
  for (; i + 1 < masked->size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>((*masked)[i]);
    if (byte >= 0x81 && byte <= 0xFE) (*masked)[++i] = '\x80';
  }
  return *masked;
}

}  // namespace

std::string AsciiUpper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::vector<TagOperand> TagsOfLine(const Tokens& tokens,
                                   const BlockOperands& blocks) {
  std::vector<TagOperand> tags;
  const std::string_view m = tokens.mnemonic();
  if (m.empty()) return tags;
  // The controller reads an instruction's name without regard to case (mov
  // is MOV, Ote is OTE), whatever the diagram draws of it.
  const Instruction* instruction = FindInstruction(m);
  const std::vector<Access>* uses = nullptr;
  if (instruction == nullptr && blocks) uses = blocks(AsciiUpper(m));
  const bool symbol = instruction != nullptr && IsSymbol(instruction->drawn);
  std::string masked;
  const size_t operands = tokens.size() - 1;
  for (size_t j = 1; j <= operands; ++j) {
    const Role role = OperandOf(instruction, tokens, j).role;
    Access access = role == Role::kRead    ? Access::kRead
                    : role == Role::kWrite ? Access::kWrite
                                           : Access::kReadWrite;
    if (uses != nullptr && j <= uses->size()) access = (*uses)[j - 1];
    const std::string_view written = tokens[j];
    const std::string_view operand =
        Masked(written, tokens.encoding(), &masked);
    const size_t first = tags.size();
    AddOperandTags(operand, IsTagRole(role), access, symbol, &tags);
    // What was found in the masked copy names the token's own bytes.
    if (operand.data() != written.data()) {
      for (size_t k = first; k < tags.size(); ++k) {
        tags[k].tag = written.substr(
            static_cast<size_t>(tags[k].tag.data() - operand.data()),
            tags[k].tag.size());
      }
    }
  }
  return tags;
}

std::string_view AccessName(Access access) {
  switch (access) {
    case Access::kRead:
      return "read";
    case Access::kWrite:
      return "write";
    case Access::kReadWrite:
      return "read/write";
  }
  return "read";
}

}  // namespace ladder
