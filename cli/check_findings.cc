#include "cli/check_findings.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cli/command.h"
#include "cli/findings.h"
#include "exports/logic_facts.h"
#include "exports/tag_scope.h"
#include "ladder/check.h"
#include "ladder/logic_rules.h"
#include "ladder/rungs.h"
#include "ladder/suppressions.h"
#include "ladder/tokenizer.h"

namespace cli {
namespace {

// Where the same finding is in another version: its rule, its routine, and
// the instructions of its rung as tokens (spacing and line numbers do not
// count), or of its line outside rungs.
class FindingKeys {
 public:
  FindingKeys(const ladder::Listing& listing, const exports::Program& program)
      : listing_(listing), program_(program) {
    if (program.format != exports::Format::kListing) return;
    // A plain listing's routines are its remarks outside rungs.
    rungs_.emplace(listing);
    for (size_t i = 0; i < listing.size(); ++i) {
      const int line = static_cast<int>(i);
      if (!listing.line(i).starts_with("//COMM")) continue;
      if (rungs_->RungOfLine(line) != nullptr) continue;
      remarks_.push_back(line);
    }
  }

  std::string Key(std::string_view rule, int line) {
    std::string key(rule);
    key += '\x1f';
    int first = line;
    int last = line;
    if (program_.format == exports::Format::kListing) {
      const auto after =
          std::upper_bound(remarks_.begin(), remarks_.end(), line);
      if (after != remarks_.begin()) key += Text(*(after - 1), *(after - 1));
      if (const ladder::Rung* rung = rungs_->RungOfLine(line)) {
        first = rung->sor_line;
        last = rung->last_line;
      }
    } else {
      if (const exports::RoutineOrigin* routine =
              program_.RoutineOfLine(line)) {
        key += routine->Name();
      }
      if (const exports::RungOrigin* rung = program_.RungOfLine(line)) {
        first = rung->sor_line;
        last = rung->eor_line;
      }
    }
    key += '\x1f';
    key += Text(first, last);
    return key;
  }

 private:
  std::string Text(int first, int last) {
    std::string text;
    for (int i = first; i <= last && i < static_cast<int>(listing_.size());
         ++i) {
      ladder::TokenizeLine(listing_, static_cast<size_t>(i), &tokens_);
      for (size_t t = 0; t < tokens_.size(); ++t) {
        if (t > 0) text += ' ';
        text += tokens_[t];
      }
      text += '\n';
    }
    return text;
  }

  const ladder::Listing& listing_;
  const exports::Program& program_;
  std::optional<ladder::RungTable> rungs_;
  std::vector<int> remarks_;  // //COMM lines outside rungs
  ladder::Tokens tokens_;
};

// What the logic's rules are told of `program`; descriptions only when
// their rule is on, since asking costs a look-up of every tag.
ladder::LogicFacts LogicFacts(const exports::Program& program,
                              const RuleSettings& settings) {
  ladder::LogicFacts facts = exports::LogicFactsOf(program);
  if (!settings.On(ladder::rule::kTagWithoutDescription)) facts.described = {};
  return facts;
}

}  // namespace

CheckedFile CheckFile(const QString& path, const RuleSettings& settings) {
  CheckedFile checked;
  std::optional<exports::ReadError> refused;
  // A rung that cannot be read is an error of its own; the check goes on
  // over the rest.
  std::optional<exports::Program> program =
      LoadProgramOrComplain(path, &refused, exports::BrokenRungs::kShow);
  if (!program) {
    // An export refused where it is broken is a finding there too.
    if (refused && settings.On(ladder::rule::kExportRefused)) {
      CheckFinding finding;
      finding.file = path;
      finding.line = refused->line();
      finding.column = refused->column();
      finding.level = settings.LevelOf(ladder::rule::kExportRefused);
      finding.rule = ladder::rule::kExportRefused;
      finding.message = refused->text();
      finding.text.clear();  // told on standard error already
      finding.key = std::string(finding.rule) + '\x1f' + refused->text();
      checked.findings.push_back(std::move(finding));
    }
    return checked;
  }
  checked.readable = true;
  const ladder::Listing listing = exports::TakeListing(*program);
  const bool from_export = program->format != exports::Format::kListing;
  const ladder::Suppressions suppressions(listing);
  FindingKeys keys(listing, *program);
  if (settings.On(ladder::rule::kRungUnreadable)) {
    for (const exports::BrokenRung& rung : program->broken_rungs) {
      CheckFinding finding;
      finding.file = path;
      finding.line = rung.file_line;
      finding.column = rung.file_column;
      finding.level = settings.LevelOf(ladder::rule::kRungUnreadable);
      finding.rule = ladder::rule::kRungUnreadable;
      finding.message = rung.text;
      finding.text = rung.text;
      finding.from_export = true;
      finding.listing_line = rung.line + 1;
      if (const exports::RoutineOrigin* routine =
              program->RoutineOfLine(rung.line)) {
        finding.routine = routine->Name();
      }
      finding.rung = rung.number;
      finding.suppressed =
          suppressions.Silences(rung.line, ladder::rule::kRungUnreadable);
      finding.key = keys.Key(finding.rule, rung.line);
      checked.findings.push_back(std::move(finding));
    }
  }
  // The listing's findings and those of the program's logic, in line
  // order.
  std::vector<ladder::Diagnostic> found = ladder::CheckListing(
      listing, exports::TagScopeOf(*program), exports::ScanOfLines(*program));
  const size_t listing_findings = found.size();
  for (ladder::Diagnostic& d :
       ladder::CheckLogic(listing, LogicFacts(*program, settings))) {
    found.push_back(std::move(d));
  }
  std::inplace_merge(
      found.begin(), found.begin() + listing_findings, found.end(),
      [](const ladder::Diagnostic& a, const ladder::Diagnostic& b) {
        return a.line < b.line;
      });
  for (const ladder::Diagnostic& d : found) {
    if (!settings.On(d.rule)) continue;
    CheckFinding finding;
    finding.file = path;
    finding.line = FileLine(*program, d.line);
    finding.level = settings.LevelOf(d.rule);
    finding.rule = d.rule;
    finding.message = Message(*program, d);
    finding.text = Text(*program, d);
    finding.from_export = from_export;
    if (from_export) {
      finding.listing_line = d.line + 1;
      if (const exports::RoutineOrigin* routine =
              program->RoutineOfLine(d.line)) {
        finding.routine = routine->Name();
      }
      if (const exports::RungOrigin* rung = program->RungOfLine(d.line)) {
        finding.rung = rung->number;
      }
    }
    finding.suppressed = suppressions.Silences(d.line, d.rule);
    finding.key = keys.Key(d.rule, d.line);
    checked.findings.push_back(std::move(finding));
  }
  return checked;
}

std::map<std::string, int> KnownFindings(const std::vector<CheckFinding>& old) {
  std::map<std::string, int> known;
  for (const CheckFinding& finding : old) ++known[finding.key];
  return known;
}

bool TakeKnown(const CheckFinding& finding, std::map<std::string, int>* known) {
  const auto seen = known->find(finding.key);
  if (seen == known->end() || seen->second == 0) return false;
  --seen->second;
  return true;
}

std::string TextLine(const CheckFinding& finding) {
  if (finding.text.empty()) return {};
  return finding.file.toStdString() + ":" + std::to_string(finding.line) +
         (finding.column > 0 ? ":" + std::to_string(finding.column) : "") +
         ": " + std::string(ladder::LevelName(finding.level)) + ": " +
         finding.text + "\n";
}

}  // namespace cli
