// rungwise import, and the other commands fed an export in place of a
// listing.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

const QString kData = "tests/exports/data/";

std::string FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll().toStdString();
}

TEST(ImportTest, WritesTheListingAndTellsWhatItLeavesOut) {
  const std::string listing =
      FileBytes(SourceDir() + "/" + kData + "motor.txt");
  for (const QString name : {"motor.L5X", "motor.L5K"}) {
    const Outcome outcome = RunRungwise({"import", kData + name});
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, listing) << name.toStdString();
    EXPECT_NE(outcome.err.find(": warning: MainProgram/Calc is a structured "
                               "text routine of 2 lines; shown as a remark\n"),
              std::string::npos)
        << outcome.err;
  }
}

TEST(ImportTest, WritesToTheNamedFile) {
  const Scratch scratch;
  const QString out = scratch.Path("plant.txt");
  const Outcome outcome =
      RunRungwise({"import", kData + "motor.L5X", "-o", out});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(FileBytes(out), FileBytes(SourceDir() + "/" + kData + "motor.txt"));
}

TEST(ImportTest, RefusesWhatIsNoExportWithoutWritingAListing) {
  const Scratch scratch;
  const QString cut =
      scratch.Write("cut.L5K",
                    "PROGRAM P\n\tROUTINE R\n\t\tN: XIC(a)OTE(b);\n"
                    "\t\tN: XIC(c)[OTE(d);\n");
  const QString listing = scratch.Write("plain.txt", "SOR\nXIC A\nEOR\nEND\n");
  struct Case {
    QString file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {cut,
       cut.toStdString() + ":4:12: error: P/R, rung 1: '[' is not closed\n"},
      {listing, listing.toStdString() +
                    ":1:1: error: not an export: neither L5X (XML), L5K "
                    "text nor a PLCopen XML project\n"},
  };
  for (const Case& c : cases) {
    const QString out = scratch.Path("out.txt");
    for (const QStringList& arguments :
         {QStringList{"import", c.file},
          QStringList{"import", c.file, "-o", out}}) {
      const Outcome outcome = RunRungwise(arguments);
      EXPECT_EQ(outcome.exit_code, 2);
      EXPECT_EQ(outcome.err, c.error);
      EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(QFile::exists(out));
  }
  const Outcome missing = RunRungwise({"import", scratch.Path("none.L5X")});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.err.rfind("rungwise: Cannot open file \"", 0), 0u)
      << missing.err;
}

// An export is told from a listing by its content: under a name that says
// nothing, it draws and reports as under its own.
TEST(ImportTest, RenderAndReportTakeAnExportByContent) {
  const Scratch scratch;
  const QString bare = scratch.Write(
      "plant", FileBytes(SourceDir() + "/" + kData + "motor.L5K"));
  const QString listing = SourceDir() + "/" + kData + "motor.L5K";
  const QStringList picture = {"--size", "900x1500", "--press", "150,90"};
  const Outcome from_export =
      RunRungwise(QStringList{"report", bare} + picture);
  const Outcome from_listing =
      RunRungwise(QStringList{"report", listing} + picture);
  EXPECT_EQ(from_export.exit_code, 0) << from_export.err;
  EXPECT_EQ(from_export.out, from_listing.out);

  const QString export_png = scratch.Path("export.png");
  const QString listing_png = scratch.Path("listing.png");
  EXPECT_EQ(RunRungwise(QStringList{"render", bare, "-o", export_png} + picture)
                .exit_code,
            0);
  EXPECT_EQ(
      RunRungwise(QStringList{"render", listing, "-o", listing_png} + picture)
          .exit_code,
      0);
  const QImage a(export_png);
  const QImage b(listing_png);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a, b);
}

// The check names the export's line, routine and rung of each finding, and
// the rung of a line a finding names, in the text and in the JSON alike.
TEST(ImportTest, CheckPlacesFindingsInTheExport) {
  const Scratch scratch;
  const QString file = scratch.Write("twice.L5K",
                                     "PROGRAM Pumps\n"
                                     "\tROUTINE Main\n"
                                     "\t\tN: XIC(a)OTE(Pump_1);\n"
                                     "\t\tRC: \"again\";\n"
                                     "\t\tN: XIC(b)OTE(Pump_1);\n"
                                     "\tEND_ROUTINE\n"
                                     "END_PROGRAM\n");
  const Outcome outcome = RunRungwise({"check", file});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.lines(),
            (std::vector<std::string>{
                file.toStdString() +
                ":5: warning: Pumps/Main, rung 1: coil Pump_1 is already "
                "driven by OTE in Pumps/Main rung 0 (line 9 of the imported "
                "listing)"}));
  const Outcome json = RunRungwise({"check", "--format", "json", file});
  const QJsonArray found =
      QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
  ASSERT_EQ(found.size(), 1) << json.out;
  EXPECT_EQ(found[0].toObject()["message"].toString(),
            "coil Pump_1 is already driven by OTE in Pumps/Main rung 0");
}

}  // namespace
}  // namespace cli_test
