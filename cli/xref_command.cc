// rungwise xref: every tag of a listing with the lines that read and write
// it, then warnings about coils written twice and tags only read or only
// written.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/findings.h"
#include "exports/places.h"
#include "exports/tag_scope.h"
#include "ladder/xref.h"

namespace cli {
namespace {

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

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
        "listing", "The ladder listing or L5X/L5K export (default temp.txt).",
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
    const std::optional<exports::Program> program = LoadProgramOrComplain(path);
    if (!program) return kExitUnusable;
    const ladder::Listing listing = exports::ListingOf(*program);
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
      QJsonArray tags;
      for (const ladder::TagUses& entry : xref.tags()) {
        QJsonArray uses;
        for (const ladder::TagUse& use : entry.uses) {
          QJsonObject item;
          item["line"] = use.line + 1;
          item["rung"] = use.rung;
          if (exported)
            item["place"] = Q(exports::PlaceOfLine(*program, use.line));
          item["access"] = Q(std::string(ladder::AccessName(use.access)));
          item["instruction"] = Q(use.instruction);
          uses.append(item);
        }
        tags.append(QJsonObject{{"tag", Q(entry.tag)}, {"uses", uses}});
      }
      QJsonArray warnings;
      for (const ladder::Diagnostic& d : xref.warnings()) {
        warnings.append(QJsonObject{{"file", Q(file)},
                                    {"line", FileLine(*program, d.line)},
                                    {"listing_line", d.line + 1},
                                    {"message", Q(d.text)}});
      }
      Print(stdout,
            QJsonDocument(QJsonObject{{"tags", tags}, {"warnings", warnings}})
                .toJson()
                .toStdString());
      return kExitOk;
    }

    if (format == "csv") {
      // An export's uses also name their routine and rung as it numbers them.
      std::string out = exported ? "tag,line,rung,place,access,instruction\n"
                                 : "tag,line,rung,access,instruction\n";
      for (const ladder::TagUses& entry : xref.tags()) {
        for (const ladder::TagUse& use : entry.uses) {
          out += CsvField(entry.tag) + "," + std::to_string(use.line + 1) +
                 "," + (use.rung >= 0 ? std::to_string(use.rung) : "") + "," +
                 (exported ? CsvField(rung_of(use)) + "," : "") +
                 std::string(ladder::AccessName(use.access)) + "," +
                 CsvField(use.instruction) + "\n";
        }
      }
      Print(stdout, out);
      for (const ladder::Diagnostic& d : xref.warnings()) {
        Print(stderr, warning_line(d));
      }
      return kExitOk;
    }

    std::string out;
    for (const ladder::TagUses& entry : xref.tags()) {
      out += entry.tag + "\n";
      for (const ladder::TagUse& use : entry.uses) {
        if (exported) {
          out += "  " + rung_of(use) + ", line " +
                 std::to_string(use.line + 1) + ": " +
                 std::string(ladder::AccessName(use.access)) + " (" +
                 use.instruction + ")\n";
        } else {
          out += "  " + ladder::DescribeUse(use) + "\n";
        }
      }
    }
    for (const ladder::Diagnostic& d : xref.warnings()) out += warning_line(d);
    Print(stdout, out);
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
