#include "exports/listing_writer.h"

#include <iterator>
#include <memory>
#include <utility>

#include "ladder/operands.h"

namespace exports {
namespace {

constexpr std::string_view kNotShown = ", not shown";

bool IsSeparator(unsigned char byte) { return byte >= 0x01 && byte <= 0x20; }

// The comment's lines: CR, LF and CR LF end a line; blank lines at either
// end are left out.
std::vector<std::string_view> CommentLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  auto blank = [](std::string_view line) {
    for (const char c : line) {
      if (!IsSeparator(static_cast<unsigned char>(c))) return false;
    }
    return true;
  };
  size_t first = 0;
  while (first < lines.size() && blank(lines[first])) ++first;
  size_t last = lines.size();
  while (last > first && blank(lines[last - 1])) --last;
  return std::vector<std::string_view>(lines.begin() + first,
                                       lines.begin() + last);
}

}  // namespace

void AppendToken(std::string_view text, std::string* out) {
  bool quote = text.empty() || text.front() == '"';
  for (size_t i = 0; i < text.size() && !quote; ++i) {
    quote = static_cast<unsigned char>(text[i]) <= 0x20;
  }
  if (!quote) {
    out->append(text);
    return;
  }
  *out += '"';
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      *out += ' ';
    } else {
      *out += c;
      if (c == '"') *out += '"';
    }
  }
  *out += '"';
}

std::string ListingToken(std::string_view text) {
  std::string token;
  AppendToken(text, &token);
  return token;
}

void ListingWriter::Line(std::string_view text) {
  bytes_.append(text);
  bytes_ += '\n';
  ++lines_;
}

std::string RoutineName(std::string_view program, std::string_view routine) {
  std::string name(program);
  if (!program.empty() && !routine.empty()) name += '/';
  name.append(routine);
  return name;
}

void ListingWriter::BeginRoutine(std::string_view program,
                                 std::string_view routine, int file_line) {
  BeginRoutine(program, routine, file_line, RoutineName(program, routine));
}

std::string_view RoutineKey(std::string_view remark) {
  if (!remark.ends_with(kNotShown)) return remark;
  const size_t note = remark.find(": ");
  return note == std::string_view::npos ? remark : remark.substr(0, note);
}

void ListingWriter::RoutineNotShown(std::string_view program,
                                    std::string_view routine, int file_line,
                                    std::string_view what, std::string source) {
  std::string remark = RoutineName(program, routine);
  remark += ": ";
  remark.append(what);
  remark += kNotShown;
  BeginRoutine(program, routine, file_line, remark);
  routines_.back().source = std::move(source);
  routines_.back().not_shown = std::string(what);
}

void ListingWriter::OwnTag(std::string_view owner, std::string_view tag) {
  if (owner.empty() || tag.empty()) return;
  own_tags_[scope_kind_ + std::string(owner)].insert(ladder::AsciiUpper(tag));
}

std::string ListingWriter::Scope(std::string_view owner) const {
  return owner.empty() ? std::string() : scope_kind_ + std::string(owner);
}

void ListingWriter::Description(std::string_view owner, std::string_view name,
                                std::string_view text) {
  // The lines of a description keep their ends; blank ones around go.
  const std::vector<std::string_view> lines = CommentLines(text);
  if (name.empty() || lines.empty()) return;
  std::string joined;
  for (const std::string_view line : lines) {
    if (!joined.empty()) joined += '\n';
    joined.append(line);
  }
  descriptions_.push_back({Scope(owner), std::string(name), {}, joined});
}

void ListingWriter::Value(std::string_view owner, std::string_view name,
                          std::string_view member, std::string_view value) {
  if (name.empty() || value.empty()) return;
  values_.push_back({Scope(owner), std::string(name), std::string(member),
                     std::string(value)});
}

void ListingWriter::Alias(std::string_view owner, std::string_view name,
                          std::string_view target) {
  if (name.empty() || target.empty()) return;
  alias_targets_.push_back(
      {Scope(owner), std::string(name), {}, std::string(target)});
  std::string scoped = owner.empty() ? std::string(name)
                                     : scope_kind_ + std::string(owner) + "." +
                                           std::string(name);
  aliases_.try_emplace(ladder::AsciiUpper(scoped), target);
}

void ListingWriter::Parameter(std::string_view owner, std::string_view name,
                              std::string_view usage, bool required) {
  if (owner.empty() || name.empty()) return;
  OwnTag(owner, name);
  parameters_.insert(scope_kind_ + std::string(owner) + "." +
                     ladder::AsciiUpper(name));
  // The instance comes first, whatever the parameters.
  std::vector<ladder::Access>& operands =
      instruction_operands_
          .try_emplace(ladder::AsciiUpper(owner),
                       std::vector<ladder::Access>{ladder::Access::kReadWrite})
          .first->second;
  std::vector<std::string>& names =
      operand_names_
          .try_emplace(ladder::AsciiUpper(owner),
                       std::vector<std::string>{std::string(owner)})
          .first->second;
  const std::string kind = ladder::AsciiUpper(usage);
  if (kind == "INOUT") {
    operands.push_back(ladder::Access::kReadWrite);
    names.emplace_back(name);
  } else if (required) {
    operands.push_back(kind == "OUTPUT" ? ladder::Access::kWrite
                                        : ladder::Access::kRead);
    names.emplace_back(name);
  }
}

void ListingWriter::BeginRoutine(std::string_view program,
                                 std::string_view routine, int file_line,
                                 std::string_view remark) {
  RoutineOrigin origin;
  origin.program = std::string(program);
  origin.routine = std::string(routine);
  if (!program.empty()) origin.scope = scope_kind_ + std::string(program);
  origin.remark_line = lines_;
  // A comment written after the last rung of the routine before is none
  // of this routine's rungs'.
  comment_line_ = -1;
  origin.file_line = file_line;
  routines_.push_back(std::move(origin));
  Line("//COMM " + ListingToken(remark));
}

void ListingWriter::Comment(std::string_view text) {
  const std::vector<std::string_view> lines = CommentLines(text);
  if (lines.empty()) return;
  comment_line_ = lines_;
  std::string line = "//LINE";
  for (const std::string_view comment_line : lines) {
    line += ' ';
    AppendToken(comment_line, &line);
  }
  Line(line);
}

void ListingWriter::BeginRung(int number, int file_line) {
  if (!routines_.empty()) {
    RungOrigin rung;
    rung.sor_line = lines_;
    rung.number = number;
    rung.file_line = file_line;
    rung.first_line = comment_line_ >= 0 ? comment_line_ : lines_;
    routines_.back().rungs.push_back(rung);
  }
  comment_line_ = -1;
  Line("SOR");
}

void ListingWriter::Instruction(std::string_view mnemonic,
                                const std::vector<std::string_view>& operands) {
  bytes_.append(mnemonic);
  for (const std::string_view operand : operands) {
    bytes_ += ' ';
    AppendToken(operand, &bytes_);
  }
  bytes_ += '\n';
  ++lines_;
}

void ListingWriter::Marker(std::string_view mnemonic) { Line(mnemonic); }

void ListingWriter::EndRung() {
  if (!routines_.empty() && !routines_.back().rungs.empty()) {
    routines_.back().rungs.back().eor_line = lines_;
  }
  Line("EOR");
}

void ListingWriter::End() { Line("END"); }

ListingWriter::Mark ListingWriter::Here() const {
  return Mark{bytes_.size(), lines_,
              routines_.empty() ? 0 : routines_.back().rungs.size()};
}

void ListingWriter::BrokenRung(const Mark& mark, std::string_view text,
                               exports::BrokenRung broken) {
  bytes_.resize(mark.bytes);
  lines_ = mark.lines;
  if (!routines_.empty()) routines_.back().rungs.resize(mark.rungs);
  broken.line = lines_;
  broken_.push_back(std::move(broken));
  Line("//LINE " + ListingToken(text));
  // The comment above stays, and belongs to no rung after.
  comment_line_ = -1;
}

void ListingWriter::Append(ListingWriter&& other) {
  const int shift = lines_;
  bytes_.append(other.bytes_);
  lines_ += other.lines_;
  for (RoutineOrigin& routine : other.routines_) {
    routine.remark_line += shift;
    for (RungOrigin& rung : routine.rungs) {
      rung.sor_line += shift;
      rung.first_line += shift;
      rung.eor_line += shift;
    }
    routines_.push_back(std::move(routine));
  }
  for (exports::BrokenRung& broken : other.broken_) {
    broken.line += shift;
    broken_.push_back(std::move(broken));
  }
  for (auto& [scope, tags] : other.own_tags_) own_tags_[scope].merge(tags);
  parameters_.merge(other.parameters_);
  aliases_.merge(other.aliases_);
  instruction_operands_.merge(other.instruction_operands_);
  for (auto* notes : {&descriptions_, &values_, &alias_targets_}) {
    auto& theirs = notes == &descriptions_ ? other.descriptions_
                   : notes == &values_     ? other.values_
                                           : other.alias_targets_;
    notes->insert(notes->end(), std::make_move_iterator(theirs.begin()),
                  std::make_move_iterator(theirs.end()));
  }
  operand_names_.merge(other.operand_names_);
  other = ListingWriter(other.scope_kind_);
}

void ListingWriter::MoveInto(Program* program) {
  program->bytes = std::move(bytes_);
  program->routines = std::move(routines_);
  program->own_tags = std::move(own_tags_);
  program->parameters = std::move(parameters_);
  program->aliases = std::move(aliases_);
  program->instruction_operands = std::move(instruction_operands_);
  program->broken_rungs = std::move(broken_);
  auto notes = std::make_shared<ladder::Annotations>();
  for (const RoutineOrigin& routine : program->routines) {
    notes->BeginScope(static_cast<uint32_t>(routine.remark_line),
                      routine.scope);
  }
  for (const Note& note : descriptions_) {
    notes->AddDescription(note.scope, note.name, note.text);
  }
  for (const auto& [scope, tags] : program->own_tags) {
    for (const std::string& tag : tags) notes->AddOwnName(scope, tag);
  }
  for (const Note& alias : alias_targets_) {
    notes->AddAlias(alias.scope, alias.name, alias.text);
  }
  for (const Note& value : values_) {
    notes->AddValue(value.scope, value.name, value.member, value.text);
  }
  for (auto& [instruction, names] : operand_names_) {
    notes->SetOperandNames(instruction, std::move(names));
  }
  notes->Finish();
  program->annotations = std::move(notes);
  *this = ListingWriter(scope_kind_);
}

}  // namespace exports
