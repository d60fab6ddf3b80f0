#include "exports/outline.h"

#include <algorithm>

#include "ladder/instructions.h"
#include "ladder/tokenizer.h"

namespace exports {
namespace {

char Fold(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return Fold(x) == Fold(y); });
}

std::string Counted(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The language and size of a routine not drawn, from what the reader said
// it is instead: "structured text routine of 2 lines".
void SplitNotShown(std::string_view what, OutlineRoutine* routine) {
  constexpr std::string_view kOf = " routine of ";
  constexpr std::string_view kOfType = "routine of type ";
  if (what.find("source-protected") != std::string_view::npos) {
    routine->language = "source-protected";
  } else if (const size_t of = what.find(kOf); of != std::string_view::npos) {
    routine->language = std::string(what.substr(0, of));
    routine->size = std::string(what.substr(of + kOf.size()));
  } else if (what.starts_with(kOfType)) {
    routine->language = std::string(what.substr(kOfType.size()));
  } else {
    routine->language = std::string(what);
  }
}

// The mnemonic of a plain line when it is one of the marks that cut a
// listing into rungs and routines; empty else. Looks at the first token
// only, without tokenising the line.
std::string_view Mark(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 0x20) ++i;
  size_t end = i;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > 0x20) {
    ++end;
  }
  const std::string_view word = line.substr(i, end - i);
  if (word == "SOR" || word == "EOR" || word == "END" || word == "//COMM") {
    return word;
  }
  return {};
}

std::vector<OutlineRoutine> ListingOutline(const ladder::Listing& listing) {
  std::vector<OutlineRoutine> outline;
  const int lines = static_cast<int>(listing.size());
  bool in_rung = false;
  int rungs = 0;
  const auto close = [&](int last) {
    if (outline.empty()) return;
    outline.back().last_line = last;
    outline.back().size = Counted(static_cast<size_t>(rungs), "rung", "rungs");
  };
  ladder::Tokens tokens;
  for (int i = 0; i < lines; ++i) {
    const std::string_view mark = Mark(listing.line(static_cast<size_t>(i)));
    if (mark.empty()) continue;
    if (mark == "SOR") {
      // The rungs before the first remark form a routine without a name.
      if (outline.empty()) {
        OutlineRoutine& first = outline.emplace_back();
        first.language = "ladder";
        first.first_line = i;
      }
      if (rungs == 0 && outline.back().remark_line >= 0) {
        outline.back().first_line = i;
      }
      in_rung = true;
      ++rungs;
    } else if (mark == "EOR" || mark == "END") {
      in_rung = false;
    } else if (!in_rung) {  // a remark outside a rung starts a routine
      close(i - 1);
      rungs = 0;
      OutlineRoutine& routine = outline.emplace_back();
      ladder::TokenizeLine(listing, static_cast<size_t>(i), &tokens);
      if (tokens.size() > 1) routine.routine = listing.ToUtf8(tokens[1]);
      routine.language = "ladder";
      routine.remark_line = i;
      routine.first_line = i;
    }
  }
  close(lines - 1);
  return outline;
}

}  // namespace

std::vector<OutlineRoutine> OutlineOf(const Program& program,
                                      const ladder::Listing& listing) {
  if (program.routines.empty()) return ListingOutline(listing);
  std::vector<OutlineRoutine> outline;
  outline.reserve(program.routines.size());
  const int lines = static_cast<int>(listing.size());
  for (size_t i = 0; i < program.routines.size(); ++i) {
    const RoutineOrigin& origin = program.routines[i];
    OutlineRoutine& routine = outline.emplace_back();
    routine.owner_kind = origin.scope.starts_with(kInstructionScope)
                             ? OwnerKind::kInstruction
                             : OwnerKind::kProgram;
    routine.owner = origin.program;
    routine.routine = origin.routine;
    if (origin.not_shown.empty()) {
      routine.language = "ladder";
      routine.size = Counted(origin.rungs.size(), "rung", "rungs");
    } else {
      SplitNotShown(origin.not_shown, &routine);
    }
    routine.remark_line = origin.remark_line;
    routine.first_line =
        origin.rungs.empty() ? origin.remark_line : origin.rungs[0].sor_line;
    routine.last_line = i + 1 < program.routines.size()
                            ? program.routines[i + 1].remark_line - 1
                            : lines - 1;
  }
  return outline;
}

int RoutineAtLine(const std::vector<OutlineRoutine>& outline, int line) {
  // The last routine that starts at or above the line.
  const auto after = std::upper_bound(
      outline.begin(), outline.end(), line, [](int l, const OutlineRoutine& r) {
        return l < std::min(r.remark_line < 0 ? r.first_line : r.remark_line,
                            r.first_line);
      });
  if (after == outline.begin()) return -1;
  const int index = static_cast<int>(after - outline.begin()) - 1;
  return line <= outline[static_cast<size_t>(index)].last_line ? index : -1;
}

namespace {
int StartOf(const OutlineRoutine& routine) {
  return routine.remark_line >= 0 ? routine.remark_line : routine.first_line;
}
}  // namespace

int RoutineAtRow(const std::vector<OutlineRoutine>& outline, int lines,
                 const std::function<int(int line)>& top_of, int row) {
  // Routines are laid out one under the other, so their tops rise with
  // their lines.
  size_t low = 0;
  size_t high = outline.size();
  while (high > 0 && StartOf(outline[high - 1]) >= lines) --high;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (top_of(StartOf(outline[middle])) <= row) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return static_cast<int>(low) - 1;
}

int CalledRoutine(const std::vector<OutlineRoutine>& outline,
                  const ladder::Listing& listing, int line,
                  std::string* called) {
  called->clear();
  if (line < 0 || static_cast<size_t>(line) >= listing.size()) return -1;
  ladder::Tokens tokens;
  ladder::TokenizeLine(listing, static_cast<size_t>(line), &tokens);
  if (tokens.empty()) return -1;
  const std::string mnemonic = listing.ToUtf8(tokens.mnemonic());
  const int caller = RoutineAtLine(outline, line);
  const ladder::Instruction* instruction =
      ladder::FindInstruction(tokens.mnemonic());
  if (instruction != nullptr && instruction->mnemonic == "JSR") {
    if (tokens.size() < 2) return -1;
    *called = listing.ToUtf8(tokens[1]);
    // A routine of the caller's own program, else one of that name anywhere
    // (a listing's routines have no program).
    int elsewhere = -1;
    for (size_t i = 0; i < outline.size(); ++i) {
      const OutlineRoutine& r = outline[i];
      if (!SameName(r.routine, *called)) continue;
      if (caller < 0 || r.owner_kind == OwnerKind::kListing ||
          r.owner == outline[static_cast<size_t>(caller)].owner) {
        return static_cast<int>(i);
      }
      if (elsewhere < 0) elsewhere = static_cast<int>(i);
    }
    return elsewhere;
  }
  // A call of an add-on instruction goes to its logic routine, or its first.
  int first = -1;
  for (size_t i = 0; i < outline.size(); ++i) {
    const OutlineRoutine& r = outline[i];
    if (r.owner_kind != OwnerKind::kInstruction ||
        !SameName(r.owner, mnemonic)) {
      continue;
    }
    *called = r.owner;
    if (SameName(r.routine, "Logic")) return static_cast<int>(i);
    if (first < 0) first = static_cast<int>(i);
  }
  return first;
}

}  // namespace exports
