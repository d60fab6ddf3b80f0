#include "ladder/operands.h"

#include <algorithm>
#include <array>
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

constexpr std::array<BlockRule, 44> kBlocks = {{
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
    // One-shots read and write their storage bit; OSR and OSF also write
    // their output bit.
    {"ONS", 1, true},
    {"OSR", 1, true, 2},
}};

constexpr std::array<std::string_view, 8> kNoTags = {
    "JSR", "JMP", "LBL", "SBR", "RET", "JXR", "AFI", "NOP"};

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

bool IsExpression(std::string_view operand) {
  return operand.find_first_of(" ()+-*<>=&|^") != std::string_view::npos;
}

bool IsNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) ||
         c == '_' || c == '.' || c == ':' || c == '[' || c == ']' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Each name an expression reads; functions (a name before "(") and
// operator words are left out.
void AddExpressionNames(std::string_view text, std::vector<TagOperand>* out) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsNameByte(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsNameByte(text[i])) ++i;
    const std::string_view name = text.substr(start, i - start);
    size_t next = i;
    while (next < text.size() && text[next] == ' ') ++next;
    const bool function = next < text.size() && text[next] == '(';
    if (!function && !IsDigit(name[0]) && name[0] != '.' &&
        !Contains(kOperatorWords, name)) {
      out->push_back({name, Access::kRead});
    }
  }
}

}  // namespace

std::vector<TagOperand> TagsOfLine(const Tokens& tokens) {
  std::vector<TagOperand> tags;
  const std::string_view m = tokens.mnemonic();
  if (m.empty()) return tags;
  if (m == "XIC" || m == "XIO") {
    if (tokens.size() > 1 && !tokens[1].empty()) {
      tags.push_back({tokens[1], Access::kRead});
    }
    return tags;
  }
  if (m == "OTE" || m == "OTL" || m == "OTU") {
    if (tokens.size() > 1 && !tokens[1].empty()) {
      tags.push_back({tokens[1], Access::kWrite});
    }
    return tags;
  }
  if (m == "SOR" || m == "EOR" || m == "END" || m == "BST" || m == "NXB" ||
      m == "BND" || m == "//COMM" || m == "//LINE" || Contains(kNoTags, m)) {
    return tags;
  }
  const auto rule =
      std::find_if(kBlocks.begin(), kBlocks.end(),
                   [m](const BlockRule& r) { return r.name == m; });
  const int operands = static_cast<int>(tokens.size()) - 1;
  int written = -1;
  int second = -1;
  bool also_reads = false;
  if (rule != kBlocks.end()) {
    written = rule->writes == kLast ? operands : rule->writes;
    second = rule->second_write;
    also_reads = rule->also_reads;
  }
  for (int j = 1; j <= operands; ++j) {
    const std::string_view operand = tokens[j];
    if (IsLiteral(operand)) continue;
    if (IsExpression(operand)) {
      AddExpressionNames(operand, &tags);
      continue;
    }
    Access access = Access::kRead;
    if (j == written) access = also_reads ? Access::kReadWrite : Access::kWrite;
    if (j == second) access = Access::kWrite;
    tags.push_back({operand, access});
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
