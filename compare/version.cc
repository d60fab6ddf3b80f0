#include "compare/version.h"

#include <string_view>
#include <utility>

#include "exports/listing_writer.h"
#include "ladder/tokenizer.h"

namespace compare {
namespace {

void AppendTokens(const ladder::Listing& listing, const ladder::Tokens& tokens,
                  size_t first, std::string* out) {
  std::string scratch;
  for (size_t t = first; t < tokens.size(); ++t) {
    if (t > first) *out += ' ';
    exports::AppendToken(listing.ToUtf8(tokens[t], &scratch), out);
  }
}

}  // namespace

Version Version::Load(const std::string& path) {
  return Version(exports::LoadProgram(path));
}

Version::Version(exports::Program program)
    : program_(std::move(program)),
      listing_(ladder::Listing::FromBytes(program_.bytes)) {
  program_.bytes = std::string();
  Split();
}

std::string Version::InstructionText(int line) const {
  ladder::Tokens tokens;
  ladder::Tokenize(listing_.line(static_cast<size_t>(line)), &tokens);
  std::string text;
  AppendTokens(listing_, tokens, 0, &text);
  return text;
}

void Version::Split() {
  const std::vector<exports::RoutineOrigin>& origins = program_.routines;
  size_t next_origin = 0;  // the next routine of the export
  const exports::RoutineOrigin* origin = nullptr;
  size_t next_rung_origin = 0;

  routines_.emplace_back();
  std::vector<int> comment;  // //LINE lines waiting for their SOR
  Rung* rung = nullptr;      // the open rung
  int eors = 0;              // the diagram's rung counter
  ladder::Tokens tokens;
  const auto close_rung = [&] {
    if (rung != nullptr && rung->last_line < rung->sor_line) {
      rung->last_line = rung->sor_line;
    }
    rung = nullptr;
  };

  const int lines = static_cast<int>(listing_.size());
  for (int i = 0; i < lines; ++i) {
    ladder::Tokenize(listing_.line(static_cast<size_t>(i)), &tokens);
    if (tokens.empty()) continue;
    const std::string_view mnemonic = tokens[0];
    if (rung != nullptr && mnemonic != "SOR" && mnemonic != "END") {
      if (mnemonic == "EOR") {
        rung->last_line = i;
        ++eors;
        close_rung();
      } else {
        rung->last_line = i;
        rung->instruction_lines.push_back(i);
        if (!rung->text.empty()) rung->text += '\n';
        AppendTokens(listing_, tokens, 0, &rung->text);
      }
      continue;
    }
    close_rung();
    if (mnemonic == "SOR") {
      Rung& added = routines_.back().rungs.emplace_back();
      added.first_line = comment.empty() ? i : comment.front();
      added.sor_line = i;
      added.number = eors;
      if (origin != nullptr) {
        while (next_rung_origin < origin->rungs.size() &&
               origin->rungs[next_rung_origin].sor_line < i) {
          ++next_rung_origin;
        }
        if (next_rung_origin < origin->rungs.size() &&
            origin->rungs[next_rung_origin].sor_line == i) {
          added.number = origin->rungs[next_rung_origin].number;
        }
      }
      for (const int line : comment) {
        ladder::Tokenize(listing_.line(static_cast<size_t>(line)), &tokens);
        for (size_t t = 1; t < tokens.size(); ++t) {
          if (!added.comment.empty()) added.comment += '\n';
          std::string scratch;
          added.comment.append(listing_.ToUtf8(tokens[t], &scratch));
        }
      }
      added.comment_lines = std::move(comment);
      comment.clear();
      rung = &added;
    } else if (mnemonic == "//LINE") {
      comment.push_back(i);
    } else if (mnemonic == "//COMM") {
      comment.clear();
      while (next_origin < origins.size() &&
             origins[next_origin].remark_line < i) {
        ++next_origin;
      }
      Routine routine;
      routine.remark_line = i;
      if (tokens.size() > 1) {
        std::string scratch;
        routine.key = std::string(listing_.ToUtf8(tokens[1], &scratch));
      }
      if (next_origin < origins.size() &&
          origins[next_origin].remark_line == i) {
        origin = &origins[next_origin];
        next_rung_origin = 0;
        routine.name = origin->Name();
      } else {
        origin = nullptr;
        routine.name = routine.key;
      }
      routines_.push_back(std::move(routine));
    } else {
      comment.clear();  // END, or a stray line between rungs
    }
  }
  close_rung();
  // No rungs before the first remark: no routine for them.
  if (routines_.front().rungs.empty() && routines_.size() > 1) {
    routines_.erase(routines_.begin());
  }
}

}  // namespace compare
