#include "ladder/operands.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace ladder {
namespace {

// Which operand (from 1) a block writes; 0 for its last.
struct BlockRule {
  std::string_view name;
  int writes;             // operand written, 0: the last, -1: none
  bool also_reads;        // the written operand is read too
  int second_write = -1;  // a second operand written, or -1
};

constexpr int kLast = 0;

constexpr std::array<BlockRule, 77> kBlocks = {{
    // Moves and arithmetic: the destination is the last operand.
    {"MOV", kLast, false},
    {"MVM", kLast, false},
    {"ADD", kLast, false},
    {"SUB", kLast, false},
    {"MUL", kLast, false},
    {"DIV", kLast, false},
    {"MOD", kLast, false},
    {"SQR", kLast, false},
    {"SQRT", kLast, false},
    {"NEG", kLast, false},
    {"ABS", kLast, false},
    {"AND", kLast, false},
    {"OR", kLast, false},
    {"XOR", kLast, false},
    {"NOT", kLast, false},
    {"BAND", kLast, false},
    {"BOR", kLast, false},
    {"BXOR", kLast, false},
    {"BNOT", kLast, false},
    {"TOD", kLast, false},
    {"FRD", kLast, false},
    {"DEG", kLast, false},
    {"RAD", kLast, false},
    {"SIN", kLast, false},
    {"COS", kLast, false},
    {"TAN", kLast, false},
    {"LN", kLast, false},
    {"LOG", kLast, false},
    {"XPY", kLast, false},
    {"TRN", kLast, false},
    // The destination first.
    {"CPT", 1, false},
    // A loop's index.
    {"FOR", 2, true},
    {"CLR", 1, false},
    // Copies and fills: source, destination, length.
    {"COP", 2, false},
    {"CPS", 2, false},
    {"FLL", 2, false},
    // Timers, counters, messages and resets write their structure.
    {"TON", 1, false},
    {"TOF", 1, false},
    {"RTO", 1, false},
    {"CTU", 1, false},
    {"CTD", 1, false},
    {"MSG", 1, false},
    {"RES", 1, false},
    {"CTUD", 1, false},
    {"TONR", 1, false},
    {"TOFR", 1, false},
    {"RTOR", 1, false},
    // One-shots read and write their storage bit; OSR and OSF also write
    // their output bit.
    {"ONS", 1, true},
    {"OSR", 1, true, 2},
    {"OSF", 1, true, 2},
    // Conversions and strings: the destination is the last operand.
    {"DTOS", kLast, false},
    {"STOD", kLast, false},
    {"RTOS", kLast, false},
    {"STOR", kLast, false},
    {"UPPER", kLast, false},
    {"LOWER", kLast, false},
    {"CONCAT", kLast, false},
    {"MID", kLast, false},
    {"DELETE", kLast, false},
    {"INSERT", kLast, false},
    {"FIND", kLast, false},
    {"SWPB", kLast, false},
    {"SIZE", kLast, false},
    {"BTD", 3, false},
    // Queues and shift registers: the array or destination, and the
    // control structure.
    {"FFL", 2, false, 3},
    {"FFU", 2, false, 3},
    {"LFL", 2, false, 3},
    {"LFU", 2, false, 3},
    {"BSL", 1, true, 2},
    {"BSR", 1, true, 2},
    {"SQO", 3, false, 4},
    {"SQI", 4, false},
    {"SQL", 1, true, 3},
    {"AVE", 3, false, 4},
    {"STD", 3, false, 4},
    {"SRT", 1, true, 3},
    // A PID loop reads and writes its structure and writes its control
    // variable.
    {"PID", 1, true, 4},
}};

constexpr std::array<std::string_view, 5> kNoTags = {"JMP", "LBL", "JXR", "AFI",
                                                     "NOP"};

// Words of an expression that are operators, not tags.
constexpr std::array<std::string_view, 6> kOperatorWords = {
    "AND", "OR", "XOR", "NOT", "MOD", "DIV"};

template <typename Container>
bool Contains(const Container& words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLiteral(std::string_view operand) {
  if (operand.empty() || operand == "?" || operand == "??") return true;
  const char c = operand[0];
  if (IsDigit(c) || c == '\'' || c == '"' || c == '#') return true;
  return (c == '-' || c == '+' || c == '.') && operand.size() > 1 &&
         IsDigit(operand[1]);
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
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

// A subroutine's parameters: JSR routine count inputs... returns..., SBR
// receives its inputs, RET reads what it returns.
bool AddSubroutineTags(std::string_view m, const Tokens& tokens,
                       std::vector<TagOperand>* out) {
  const int operands = static_cast<int>(tokens.size()) - 1;
  int inputs = operands;
  int first = 1;
  if (m == "JSR") {
    first = 3;
    int count = 0;
    const std::string_view text = operands >= 2 ? tokens[2] : "";
    const bool number =
        !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
    for (const char d : text) count = std::min(count * 10 + (d - '0'), 1 << 20);
    inputs = number ? 2 + count : operands;
  } else if (m != "SBR" && m != "RET") {
    return false;
  }
  for (int j = first; j <= operands; ++j) {
    const std::string_view operand = tokens[j];
    if (IsLiteral(operand) && !IsExpression(operand)) continue;
    const bool reads = m == "RET" || (m == "JSR" && j <= inputs);
    if (reads && IsExpression(operand)) {
      AddExpressionNames(operand, out);
      continue;
    }
    out->push_back({operand, reads ? Access::kRead : Access::kWrite});
    AddIndexNames(operand, out);
  }
  return true;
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
  if (m == "SOR" || m == "EOR" || m == "END" || m == "BST" || m == "NXB" ||
      m == "BND" || m == "//COMM" || m == "//LINE") {
    return tags;
  }
  // The controller reads an instruction's name without regard to case (mov
  // is MOV, Ote is OTE), whatever the diagram draws of it.
  const std::string upper = AsciiUpper(m);
  const std::string_view block = upper;
  if (block == "XIC" || block == "XIO" || block == "OTE" || block == "OTL" ||
      block == "OTU") {
    if (tokens.size() > 1 && !IsLiteral(tokens[1])) {
      tags.push_back({tokens[1], block.starts_with("XI") ? Access::kRead
                                                         : Access::kWrite});
      AddIndexNames(tokens[1], &tags);
    }
    return tags;
  }
  if (AddSubroutineTags(block, tokens, &tags)) return tags;
  if (Contains(kNoTags, block)) return tags;
  // GSV and SSV name an object's class, instance and attribute, then the
  // tag they get it into or set it from.
  if (block == "GSV" || block == "SSV") {
    if (tokens.size() > 4 && !IsLiteral(tokens[4])) {
      tags.push_back(
          {tokens[4], block == "GSV" ? Access::kWrite : Access::kRead});
      AddIndexNames(tokens[4], &tags);
    }
    return tags;
  }
  const auto rule =
      std::find_if(kBlocks.begin(), kBlocks.end(),
                   [block](const BlockRule& r) { return r.name == block; });
  const int operands = static_cast<int>(tokens.size()) - 1;
  int written = -1;
  int second = -1;
  bool also_reads = false;
  const std::vector<Access>* uses = nullptr;
  if (rule != kBlocks.end()) {
    written = rule->writes == kLast ? operands : rule->writes;
    second = rule->second_write;
    also_reads = rule->also_reads;
  } else if (blocks) {
    uses = blocks(block);
  }
  for (int j = 1; j <= operands; ++j) {
    const std::string_view operand = tokens[j];
    // FOR names the routine it runs first; its index it reads and writes.
    if (block == "FOR" && j == 1) continue;
    // SWPB's second operand is its order mode (REVERSE, WORD, HIGH/LOW).
    if (block == "SWPB" && j == 2) continue;
    // An expression written without quotes comes as one token a word: its
    // operators are no tags.
    if (Contains(kOperatorWords, operand)) continue;
    // An expression may start with a number (2*Speed); a quoted text is
    // none.
    if (IsExpression(operand) && operand[0] != '\'') {
      AddExpressionNames(operand, &tags);
      continue;
    }
    if (IsLiteral(operand)) continue;
    Access access = Access::kRead;
    if (j == written) access = also_reads ? Access::kReadWrite : Access::kWrite;
    if (j == second) access = Access::kWrite;
    if (uses != nullptr && static_cast<size_t>(j) <= uses->size()) {
      access = (*uses)[static_cast<size_t>(j) - 1];
    }
    tags.push_back({operand, access});
    AddIndexNames(operand, &tags);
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
