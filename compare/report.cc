#include "compare/report.h"

#include <algorithm>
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

namespace {

// A name as Markdown code, shown as it stands: on one line, in as many
// backticks as it needs.
std::string Code(std::string_view name) {
  std::string text;
  size_t run = 0, longest = 0;
  for (const char c : name) {
    text += c == '\n' || c == '\r' ? ' ' : c;
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string ticks(longest + 1, '`');
  const bool pad = text.starts_with('`') || text.ends_with('`');
  return ticks + (pad ? " " : "") + text + (pad ? " " : "") + ticks;
}

// A table cell's text: a bar would end the cell, even in code.
std::string TableCell(std::string text) {
  for (size_t at = text.find('|'); at != std::string::npos;
       at = text.find('|', at + 2)) {
    text.insert(at, 1, '\\');
  }
  return text;
}

// A path in a link: spaces and brackets percent-encoded.
std::string LinkTarget(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '(' || c == ')' || c == '<' || c == '>') {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X",
                    static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// "rung 3", "rung 2 → 3", "routine": what the heading names.
std::string Rungs(const Change& change) {
  if (change.outside_rungs) return "lines outside rungs";
  if (change.step == nullptr) return "routine";
  const std::optional<int> old_number = change.old_number;
  const std::optional<int> new_number = change.new_number;
  if (old_number && new_number && *old_number != *new_number) {
    return "rung " + std::to_string(*old_number) + " \u2192 " +
           std::to_string(*new_number);
  }
  return "rung " + std::to_string(new_number ? *new_number : *old_number);
}

}  // namespace

std::string MarkdownReport(const std::vector<Change>& changes,
                           const std::string& old_name,
                           const std::string& new_name,
                           const std::vector<std::string>& pictures) {
  std::string out = "### Ladder changes: " + Code(old_name) + " \u2192 " +
                    Code(new_name) + "\n\n";
  if (changes.empty()) return out + "No rung changed.\n";
  // The count line the text report closes with.
  const std::string text = TextReport(changes);
  const size_t last = text.rfind('\n', text.size() - 2);
  out += "**" + text.substr(last + 1, text.size() - last - 2) + "**\n\n";
  // A table of contents, one row a change, for a long review.
  out += "| | Routine | Where |\n|---|---|---|\n";
  for (const Change& change : changes) {
    out += "| " + std::string(KindName(change.kind)) + " | " +
           TableCell(Code(change.routine)) + " | " + Rungs(change) + " |\n";
  }
  for (size_t i = 0; i < changes.size(); ++i) {
    const Change& change = changes[i];
    std::string kind(KindName(change.kind));
    kind[0] = static_cast<char>(kind[0] - 'a' + 'A');
    out += "\n#### " + kind + ": " + Code(change.routine) + ", " +
           Rungs(change) + "\n\n";
    if (!change.details.empty()) {
      out += "```diff\n";
      for (const std::string& detail : change.details) out += detail + "\n";
      out += "```\n";
    }
    if (i < pictures.size() && !pictures[i].empty()) {
      out += "\n![" + change.routine + ", " + Rungs(change) + "](" +
             LinkTarget(pictures[i]) + ")\n";
    }
  }
  return out;
}

}  // namespace compare
