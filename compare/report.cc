#include "compare/report.h"

#include <cstdio>
#include <string_view>

namespace compare {
namespace {

void AppendJsonString(std::string_view text, std::string* out) {
  *out += '"';
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (c == '\n') {
      *out += "\\n";
    } else if (c == '\t') {
      *out += "\\t";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", byte);
      *out += escaped;
    } else {
      *out += c;
    }
  }
  *out += '"';
}

void AppendNumber(const std::optional<int>& number, std::string* out) {
  *out += number ? std::to_string(*number) : "null";
}

// The routine's name in double quotes, which a remark with spaces or an
// empty name needs.
std::string QuotedName(std::string_view name) {
  std::string out;
  AppendJsonString(name, &out);
  return out;
}

}  // namespace

std::vector<Change> ListChanges(const ProgramDiff& diff) {
  std::vector<Change> changes;
  for (const RoutineDiff& routine : diff.routines) {
    const Kind kind = routine.kind();
    if (kind == Kind::kSame) continue;
    if (kind == Kind::kAdded || kind == Kind::kRemoved) {
      const Routine& whole =
          kind == Kind::kAdded ? *routine.new_routine : *routine.old_routine;
      Change& change = changes.emplace_back();
      change.routine = routine.name;
      change.kind = kind;
      change.routine_diff = &routine;
      const size_t rungs = whole.rungs.size();
      change.details.push_back(std::string("routine ") +
                               (kind == Kind::kAdded ? "added" : "removed") +
                               ", " + std::to_string(rungs) +
                               (rungs == 1 ? " rung" : " rungs"));
      // Its lines outside rungs, which the rungs' count does not show.
      DescribeLooseLines(whole, kind, &change.details);
      continue;
    }
    for (const RungStep& step : routine.steps) {
      if (step.kind == Kind::kSame) continue;
      Change& change = changes.emplace_back();
      change.routine = routine.name;
      change.kind = step.kind;
      change.routine_diff = &routine;
      change.step = &step;
      if (step.old_rung) change.old_number = step.old_rung->number;
      if (step.new_rung) change.new_number = step.new_rung->number;
      if (step.kind == Kind::kChanged) {
        change.details = DescribeChange(*step.old_rung, *step.new_rung).details;
      } else {
        change.details = DescribeRung(
            step.kind == Kind::kAdded ? *step.new_rung : *step.old_rung,
            step.kind);
      }
    }
    if (!routine.outside.details.empty()) {
      Change& change = changes.emplace_back();
      change.routine = routine.name;
      change.kind = Kind::kChanged;
      change.routine_diff = &routine;
      change.outside_rungs = true;
      change.details = routine.outside.details;
    }
  }
  return changes;
}

std::string TextReport(const std::vector<Change>& changes) {
  std::string out;
  int counts[4] = {0, 0, 0, 0};
  int routines_added = 0, routines_removed = 0, outside = 0;
  for (const Change& change : changes) {
    out += KindName(change.kind);
    out += ' ';
    out += QuotedName(change.routine);
    if (change.outside_rungs) {
      ++outside;
      out += " outside rungs";
    } else if (change.step == nullptr) {
      (change.kind == Kind::kAdded ? routines_added : routines_removed)++;
    } else {
      ++counts[static_cast<int>(change.kind)];
      if (change.old_number)
        out += " old " + std::to_string(*change.old_number);
      if (change.new_number)
        out += " new " + std::to_string(*change.new_number);
    }
    out += '\n';
    for (const std::string& detail : change.details) {
      out += "    ";
      out += detail;
      out += '\n';
    }
  }
  if (changes.empty()) return out;
  out += std::to_string(counts[static_cast<int>(Kind::kChanged)]) +
         " changed, " + std::to_string(counts[static_cast<int>(Kind::kAdded)]) +
         " added, " + std::to_string(counts[static_cast<int>(Kind::kRemoved)]) +
         " removed rungs";
  if (routines_added + routines_removed > 0) {
    out += "; " + std::to_string(routines_added) + " added, " +
           std::to_string(routines_removed) + " removed routines";
  }
  if (outside > 0) {
    out += "; lines outside rungs changed in " + std::to_string(outside) +
           (outside == 1 ? " routine" : " routines");
  }
  out += '\n';
  return out;
}

std::string JsonReport(const std::vector<Change>& changes) {
  std::string out = "[";
  for (size_t c = 0; c < changes.size(); ++c) {
    const Change& change = changes[c];
    out += c == 0 ? "\n  {" : ",\n  {";
    out += "\"routine\": ";
    AppendJsonString(change.routine, &out);
    out += ", \"kind\": ";
    AppendJsonString(KindName(change.kind), &out);
    out += ", \"old\": ";
    AppendNumber(change.old_number, &out);
    out += ", \"new\": ";
    AppendNumber(change.new_number, &out);
    if (change.outside_rungs) out += ", \"outside_rungs\": true";
    out += ", \"details\": [";
    for (size_t d = 0; d < change.details.size(); ++d) {
      if (d > 0) out += ", ";
      AppendJsonString(change.details[d], &out);
    }
    out += "]}";
  }
  out += changes.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace compare
