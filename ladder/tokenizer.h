// Splits one listing line into tokens: runs of bytes 0x01-0x20 separate
// tokens; a token that starts with a double quote runs to the next single
// double quote (a doubled one stands for one), or to the end of the line.
// Multi-byte characters of the listing's encoding are stepped over whole, so
// their later bytes neither separate nor quote.
#ifndef LADDER_TOKENIZER_H_
#define LADDER_TOKENIZER_H_

#include <string>
#include <string_view>
#include <vector>

#include "ladder/text_codec.h"

namespace ladder {

// Reusable token list. Tokens view the tokenised line, or the list's own
// storage where a doubled quote had to be collapsed: they stay valid while
// the line lives and until the next Tokenize into this list.
class Tokens {
 public:
  size_t size() const { return tokens_.size(); }
  bool empty() const { return tokens_.empty(); }
  std::string_view operator[](size_t i) const { return tokens_[i]; }
  // Token 0, or an empty view for a line without tokens.
  std::string_view mnemonic() const {
    return tokens_.empty() ? std::string_view() : tokens_[0];
  }
  const std::vector<std::string_view>& all() const { return tokens_; }
  // The character set the tokens were cut in.
  Encoding encoding() const { return encoding_; }

 private:
  friend void Tokenize(std::string_view line, Tokens* out, Encoding encoding);
  std::vector<std::string_view> tokens_;
  std::string unquoted_;
  Encoding encoding_ = Encoding::kUtf8;
};

class Listing;

// The tokens of line `line` of `listing`, cut in the listing's own
// character set. Every reader of a listing's lines (the layout, the check,
// find, the cross-reference, the comparison) cuts them here, so that they
// all see the words the diagram draws.
void TokenizeLine(const Listing& listing, size_t line, Tokens* out);

// A text in `encoding`, which has no default: a listing's line is cut in
// its listing's (TokenizeLine). For valid UTF-8 and for ASCII both step
// alike.
void Tokenize(std::string_view line, Tokens* out, Encoding encoding);

// Convenience form for tests and tools.
std::vector<std::string> Tokenize(std::string_view line, Encoding encoding);

}  // namespace ladder

#endif  // LADDER_TOKENIZER_H_
