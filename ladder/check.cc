#include "ladder/check.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "ladder/instructions.h"
#include "ladder/tokenizer.h"

namespace ladder {
namespace {

// A text of the listing as a message quotes it: a long one is cut after
// its first 64 characters, so that a megabyte token makes no megabyte line.
std::string Shown(std::string utf8) {
  constexpr size_t kMostCharacters = 64;
  size_t characters = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kMostCharacters) {
      const size_t bytes = utf8.size();
      utf8.resize(i);
      return utf8 + "\xE2\x80\xA6 (" + std::to_string(bytes) + " bytes)";
    }
  }
  return utf8;
}

using Severity = Diagnostic::Severity;

// The lines whose drawing reads token 1.
bool NeedsOperand(std::string_view mnemonic) {
  const Drawn drawn = DrawnAs(mnemonic);
  return IsSymbol(drawn) || drawn == Drawn::kRemark;
}

// The contact, coil or mark of the listing that `word` spells in another
// case, or empty: the diagram draws it as a function block.
std::string_view MnemonicIgnoringCase(std::string_view word) {
  const Instruction* instruction = FindInstruction(word);
  if (instruction == nullptr || instruction->drawn == Drawn::kBlock ||
      instruction->mnemonic == word) {
    return {};
  }
  return instruction->mnemonic;
}

std::string LineNumber(int line) { return std::to_string(line + 1); }

}  // namespace

const char* FileNote(const Listing& listing) {
  if (listing.looks_utf16()) return kLooksLikeUtf16;
  if (!listing.empty() && listing.line(0).starts_with("\xEF\xBB\xBF")) {
    return kStartsWithByteOrderMark;
  }
  return nullptr;
}

namespace {

class Checker {
 public:
  Checker(const Listing& listing, const TagScope& scope, const ScanOf& scan)
      : listing_(listing), scope_(scope), scan_(scan) {}

  std::vector<Diagnostic> Run() {
    if (const char* note = FileNote(listing_)) {
      Warn(note == kLooksLikeUtf16 ? rule::kUtf16 : rule::kByteOrderMark, 0,
           note);
    }
    for (size_t i = 0; i < listing_.size(); ++i) {
      CheckLine(static_cast<int>(i));
    }
    if (end_ < 0) {
      if (rung_ >= 0) {
        Warn(rule::kRungNotClosed, rung_,
             "rung has no EOR before the end of the file");
      }
      WarnOpenGroups("before the end of the file", -1);
    }
    // Findings about a rung or a branch group are made where it ends but
    // belong to the line that opened it.
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       return a.line < b.line;
                     });
    return std::move(found_);
  }

 private:
  // A BST that no BND has closed yet.
  struct OpenGroup {
    int line = 0;
    bool warned = false;
  };

  void CheckLine(int i) {
    TokenizeLine(listing_, static_cast<size_t>(i), &tokens_);
    if (tokens_.empty()) return;
    const std::string_view mnemonic = tokens_[0];
    const Drawn drawn = DrawnAs(mnemonic);

    // What stops the layout pass, judged as the pass judges it. A bad line
    // leaves the state alone so that the lines after it are judged as if it
    // were not there.
    bool stops = false;
    if (NeedsOperand(mnemonic) && tokens_.size() < 2) {
      Error(rule::kMissingOperand, i,
            std::string(mnemonic) + " without an operand");
      stops = true;
    } else if ((drawn == Drawn::kBranchNext || drawn == Drawn::kBranchEnd) &&
               groups_.empty()) {
      Error(rule::kBranchNotOpen, i,
            std::string(mnemonic) + " without an open BST");
      stops = true;
    }
    // One warning covers everything after END.
    if (end_ >= 0 && !warned_after_end_) {
      WarnNaming(rule::kAfterEnd, i, "line after END", end_);
      warned_after_end_ = true;
    }
    if (stops) return;
    // The pass keeps branch groups open across rung ends and END, so that a
    // BND in a later rung still closes them; so does the check.
    if (drawn == Drawn::kBranchStart) groups_.push_back({i, end_ >= 0});
    if (drawn == Drawn::kBranchEnd) groups_.pop_back();
    if (end_ >= 0) return;
    WarnIgnoredOperands(i, mnemonic);

    if (drawn == Drawn::kRungStart) {
      if (rung_ >= 0) {
        WarnNaming(rule::kRungNotClosed, rung_,
                   "rung has no EOR before the SOR", i);
      }
      rung_ = i;
    } else if (drawn == Drawn::kRungEnd) {
      if (rung_ < 0) Warn(rule::kRungEndWithoutStart, i, "EOR without a SOR");
      WarnOpenGroups("before the EOR", i);
      rung_ = -1;
    } else if (drawn == Drawn::kProgramEnd) {
      if (rung_ >= 0) {
        WarnNaming(rule::kRungNotClosed, rung_, "rung has no EOR before END",
                   i);
      }
      WarnOpenGroups("before END", i);
      rung_ = -1;
      end_ = i;
    } else if (drawn != Drawn::kRemark && drawn != Drawn::kTextBlock) {
      CheckElement(i, mnemonic);
    }
  }

  // A contact, coil, branch marker or function block.
  void CheckElement(int i, std::string_view mnemonic) {
    const std::string name = Shown(listing_.ToUtf8(mnemonic));
    if (const std::string_view known = MnemonicIgnoringCase(mnemonic);
        !known.empty()) {
      Warn(rule::kMnemonicCase, i,
           name + " is drawn as a function block; the mnemonic is " +
               std::string(known));
    }
    if (rung_ < 0) Warn(rule::kOutsideRung, i, name + " outside any rung");
    // The controller drives the coil however the mnemonic is spelled.
    const Instruction* instruction = FindInstruction(mnemonic);
    if (instruction != nullptr && instruction->drawn == Drawn::kCoil &&
        tokens_.size() > 1) {
      const auto [first, inserted] = driven_.try_emplace(
          {scan_ ? scan_(i) : 0,
           scope_ ? scope_(i, tokens_[1]) : std::string(tokens_[1])},
          i);
      if (!inserted) {
        WarnNaming(rule::kCoilDrivenTwice, i,
                   "coil " + Shown(listing_.ToUtf8(tokens_[1])) +
                       " is already driven by OTE",
                   first->second);
      }
    }
  }

  // Tokens the drawing does not show: a tag written with spaces in it
  // (`XIC Arr[ 0 ]`) is drawn cut at the first, a remark of several words
  // not in double quotes shows its first word alone.
  void WarnIgnoredOperands(int i, std::string_view mnemonic) {
    const bool one = NeedsOperand(mnemonic);
    const bool none = IsMark(DrawnAs(mnemonic));
    const size_t shown = one ? 2 : none ? 1 : tokens_.size();
    if (tokens_.size() <= shown) return;
    const std::string ignored = std::to_string(tokens_.size() - shown);
    const std::string name = Shown(listing_.ToUtf8(mnemonic));
    Warn(rule::kOperandsNotDrawn, i,
         one ? name + " shows only its first operand, \"" +
                   Shown(listing_.ToUtf8(tokens_[1])) + "\"; " + ignored +
                   " more ignored"
             : name + " takes no operand; " + ignored + " ignored");
  }

  // `where` the groups still open are told, on line `named` or, when it is
  // -1, at the end of the file.
  void WarnOpenGroups(const std::string& where, int named) {
    for (OpenGroup& group : groups_) {
      if (group.warned) continue;
      if (named < 0) {
        Warn(rule::kBranchNotClosed, group.line, "BST without a BND " + where);
      } else {
        WarnNaming(rule::kBranchNotClosed, group.line,
                   "BST without a BND " + where, named);
      }
      group.warned = true;
    }
  }

  void Error(std::string_view rule, int line, std::string text) {
    found_.push_back({line, Severity::kError, std::move(text), -1, rule});
  }
  // "`text` on line N", naming `named` (a listing line).
  void WarnNaming(std::string_view rule, int line, std::string text,
                  int named) {
    Warn(rule, line, std::move(text) + " on line " + LineNumber(named));
    found_.back().named_line = named;
  }
  void Warn(std::string_view rule, int line, std::string text) {
    found_.push_back({line, Severity::kWarning, std::move(text), -1, rule});
  }

  const Listing& listing_;
  const TagScope& scope_;
  const ScanOf& scan_;
  Tokens tokens_;
  std::vector<Diagnostic> found_;
  std::vector<OpenGroup> groups_;
  // (scan, coil tag) -> its first OTE line
  std::map<std::pair<int, std::string>, int> driven_;
  int rung_ = -1;  // the open rung's SOR line, or -1
  int end_ = -1;   // the first END line, or -1
  bool warned_after_end_ = false;
};

}  // namespace

std::vector<Diagnostic> CheckListing(const Listing& listing,
                                     const TagScope& scope,
                                     const ScanOf& scan) {
  return Checker(listing, scope, scan).Run();
}

}  // namespace ladder
