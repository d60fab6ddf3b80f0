// rungwise xref: every tag of a listing with the lines that read and write
// it, then warnings about coils written twice and tags only read or only
// written.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/findings.h"
#include "exports/places.h"
#include "exports/tag_scope.h"
#include "ladder/xref.h"

namespace cli {
namespace {

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Writes what a listing of many thousand tags prints a piece at a time, so
// that the output is never held whole.
class Output {
 public:
  explicit Output(std::FILE* stream) : stream_(stream) {}
  ~Output() { Flush(); }
  std::string& text() { return text_; }
  // Writes what has gathered once it is enough to be worth a write.
  void Pass() {
    if (text_.size() >= (size_t{1} << 16)) Flush();
  }
  void Flush() {
    Print(stream_, text_);
    text_.clear();
  }

 private:
  std::FILE* stream_;
  std::string text_;
};

// A JSON string as QJsonDocument writes one: UTF-8 (a byte that is none
// becomes U+FFFD), with \", \\, \b, \f, \n, \r, \t and \u00xx for the
// other control characters.
void AppendJsonString(std::string_view utf8, std::string* out) {
  const QByteArray text =
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
          .toUtf8();
  *out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        *out += "\\\"";
        break;
      case '\\':
        *out += "\\\\";
        break;
      case '\b':
        *out += "\\b";
        break;
      case '\f':
        *out += "\\f";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      case '\t':
        *out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          *out += "\\u00";
          *out += kHex[(c >> 4) & 0xF];
          *out += kHex[c & 0xF];
        } else {
          *out += c;
        }
    }
  }
  *out += '"';
}

class XrefCommand : public Command {
 public:
  void Declare(QCommandLineParser& parser) override {
    parser.addPositionalArgument(
        "xref",
        "Lists every tag with its uses: rung, line and whether it is read "
        "(contact, block input) or written (coil, latch, unlatch, a block's "
        "destination, a timer's or counter's structure); then prints "
        "FILE:LINE: warning: TEXT for a coil written by OTE in more than one "
        "rung, a tag read and never written (unless its name makes it an "
        "input) and a tag written and never read (unless its name makes it "
        "an output). --format csv prints the uses as CSV and the warnings on "
        "standard error; --format json prints both as one JSON object.",
        "xref");
    parser.addPositionalArgument(
        "listing",
        "The ladder listing, L5X/L5K export or PLCopen project (default "
        "temp.txt).",
        "[listing]");
    parser.addOption(format_);
  }

  int Run(const QCommandLineParser& parser,
          const QStringList& operands) override {
    if (operands.size() > 1) throw UsageError("xref takes one listing");
    const QString format = parser.value(format_);
    if (format != "text" && format != "csv" && format != "json") {
      throw UsageError("--format wants text, csv or json");
    }
    const QString path = operands.value(0, kDefaultListing);
    std::optional<exports::Program> program = LoadProgramOrComplain(path);
    if (!program) return kExitUnusable;
    // The listing takes the program's bytes, not a copy of them.
    const ladder::Listing listing = exports::TakeListing(*program);
    const bool exported = program->format != exports::Format::kListing;
    // An export's warnings name the rungs they point to as the export
    // numbers them, as their prefix does.
    ladder::PlaceNames names;
    if (exported) {
      names.rung = [&program](int line, int /*rung*/) {
        return exports::PlaceOfLine(*program, line);
      };
      names.line = [](int line) {
        return "line " + std::to_string(line + 1) + " of the imported listing";
      };
    }
    const ladder::CrossReference xref(listing, names,
                                      exports::TagRulesOf(*program));
    const std::string file = path.toStdString();

    const auto rung_of = [&](const ladder::TagUse& use) {
      if (exported) return exports::PlaceOfLine(*program, use.line);
      return use.rung >= 0 ? "rung " + std::to_string(use.rung)
                           : std::string("no rung");
    };
    const auto warning_line = [&](const ladder::Diagnostic& d) {
      return Place(file, *program, d.line) + ": warning: " + Text(*program, d) +
             "\n";
    };

    if (format == "json") {
      // As QJsonDocument::toJson writes the object, members in the order of
      // their names, but a tag at a time.
      Output json(stdout);
      std::string& out = json.text();
      const auto member = [&out](int depth, const char* name) {
        out.append(static_cast<size_t>(4 * depth), ' ');
        out += '"';
        out += name;
        out += "\": ";
      };
      out += "{\n";
      member(1, "tags");
      out += "[\n";
      const std::vector<ladder::TagUses>& tags = xref.tags();
      for (size_t t = 0; t < tags.size(); ++t) {
        out.append(8, ' ');
        out += "{\n";
        member(3, "tag");
        AppendJsonString(tags[t].tag, &out);
        out += ",\n";
        member(3, "uses");
        out += "[\n";
        const std::vector<ladder::TagUse>& uses = tags[t].uses;
        for (size_t u = 0; u < uses.size(); ++u) {
          const ladder::TagUse& use = uses[u];
          out.append(16, ' ');
          out += "{\n";
          member(5, "access");
          AppendJsonString(std::string(ladder::AccessName(use.access)), &out);
          out += ",\n";
          member(5, "instruction");
          AppendJsonString(use.instruction, &out);
          out += ",\n";
          member(5, "line");
          out += std::to_string(use.line + 1) + ",\n";
          if (exported) {
            member(5, "place");
            AppendJsonString(exports::PlaceOfLine(*program, use.line), &out);
            out += ",\n";
          }
          member(5, "rung");
          out += std::to_string(use.rung) + "\n";
          out.append(16, ' ');
          out += u + 1 < uses.size() ? "},\n" : "}\n";
        }
        out.append(12, ' ');
        out += "]\n";
        out.append(8, ' ');
        out += t + 1 < tags.size() ? "},\n" : "}\n";
        json.Pass();
      }
      out.append(4, ' ');
      out += "],\n";
      member(1, "warnings");
      out += "[\n";
      const std::vector<ladder::Diagnostic>& warnings = xref.warnings();
      for (size_t w = 0; w < warnings.size(); ++w) {
        const ladder::Diagnostic& d = warnings[w];
        out.append(8, ' ');
        out += "{\n";
        member(3, "file");
        AppendJsonString(file, &out);
        out += ",\n";
        member(3, "line");
        out += std::to_string(FileLine(*program, d.line)) + ",\n";
        member(3, "listing_line");
        out += std::to_string(d.line + 1) + ",\n";
        member(3, "message");
        AppendJsonString(d.text, &out);
        out += "\n";
        out.append(8, ' ');
        out += w + 1 < warnings.size() ? "},\n" : "}\n";
        json.Pass();
      }
      out.append(4, ' ');
      out += "]\n}\n";
      return kExitOk;
    }

    if (format == "csv") {
      // An export's uses also name their routine and rung as it numbers them.
      Output csv(stdout);
      std::string& out = csv.text();
      out = exported ? "tag,line,rung,place,access,instruction\n"
                     : "tag,line,rung,access,instruction\n";
      for (const ladder::TagUses& entry : xref.tags()) {
        csv.Pass();
        for (const ladder::TagUse& use : entry.uses) {
          out += CsvField(entry.tag) + "," + std::to_string(use.line + 1) +
                 "," + (use.rung >= 0 ? std::to_string(use.rung) : "") + "," +
                 (exported ? CsvField(rung_of(use)) + "," : "") +
                 std::string(ladder::AccessName(use.access)) + "," +
                 CsvField(use.instruction) + "\n";
        }
      }
      csv.Flush();
      for (const ladder::Diagnostic& d : xref.warnings()) {
        Print(stderr, warning_line(d));
      }
      return kExitOk;
    }

    Output text(stdout);
    std::string& out = text.text();
    for (const ladder::TagUses& entry : xref.tags()) {
      text.Pass();
      out += entry.tag + "\n";
      for (const ladder::TagUse& use : entry.uses) {
        if (exported) {
          out += "  " + rung_of(use) + ", line " +
                 std::to_string(use.line + 1) + ": " +
                 std::string(ladder::AccessName(use.access)) + " (" +
                 std::string(use.instruction) + ")\n";
        } else {
          out += "  " + ladder::DescribeUse(use) + "\n";
        }
      }
    }
    for (const ladder::Diagnostic& d : xref.warnings()) {
      out += warning_line(d);
      text.Pass();
    }
    return kExitOk;
  }

 private:
  QCommandLineOption format_{"format", "Output format: text, csv or json.",
                             "FORMAT", "text"};
};

}  // namespace

std::unique_ptr<Command> MakeXrefCommand() {
  return std::make_unique<XrefCommand>();
}

}  // namespace cli
