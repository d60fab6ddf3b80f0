// rungwise diff: the exit codes scripts act on, the JSON a tool reads, and
// the pictures it writes.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

constexpr char kOld[] =
    "//COMM Pumps\n"
    "SOR\nXIC Start\nXIO Stop\nOTE Pump\nEOR\n"
    "SOR\nXIC Pump\nOTE Lamp\nEOR\n"
    "END\n";
constexpr char kNew[] =
    "//COMM Pumps\n"
    "SOR\nXIC Start\nXIO Halt\nOTE Pump\nEOR\n"
    "SOR\nXIC Pump\nOTE Lamp\nEOR\n"
    "END\n";

const QString kMotorL5k = "tests/exports/data/motor.L5K";
const QString kMotorL5x = "tests/exports/data/motor.L5X";
const QString kMotorListing = "tests/exports/data/motor.txt";

TEST(DiffCommandTest, ExitCodes) {
  const Scratch scratch;
  const QString old_file = scratch.Write("old.txt", kOld);
  const QString new_file = scratch.Write("new.txt", kNew);
  struct Case {
    QStringList arguments;
    int exit_code;
  };
  const Case cases[] = {
      {{old_file, old_file}, 0},
      // An export and the listing made from it are the same program.
      {{kMotorL5k, kMotorListing}, 0},
      {{old_file, new_file}, 1},
      {{old_file, new_file, "--format", "json"}, 1},
      {{old_file, scratch.Path("missing.txt")}, 2},
      {{scratch.Path("missing.txt"), new_file}, 2},
      {{old_file}, 2},
      {{old_file, new_file, "--format", "xml"}, 2},
      {{old_file, new_file, "-o", scratch.Path("no/such/dir/out.png")}, 2},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunRungwise(QStringList{"diff"} + c.arguments);
    EXPECT_EQ(outcome.exit_code, c.exit_code)
        << c.arguments.join(' ').toStdString() << "\n"
        << outcome.err;
  }
}

// Both versions are read at once, but what reading them says comes in
// order: the old one's warnings before the new one's, and, when the old one
// cannot be read, its reason alone.
TEST(DiffCommandTest, WhatReadingSaysComesInOrder) {
  const Scratch scratch;
  const Outcome both = RunRungwise({"diff", kMotorL5x, kMotorL5k});
  EXPECT_EQ(both.exit_code, 0) << both.err;
  // Each export tells of its structured text routine.
  const size_t last_old = both.err.rfind("motor.L5X:");
  const size_t first_new = both.err.find("motor.L5K:");
  ASSERT_NE(last_old, std::string::npos) << both.err;
  ASSERT_NE(first_new, std::string::npos) << both.err;
  EXPECT_LT(last_old, first_new) << both.err;
  EXPECT_EQ(std::count(both.err.begin(), both.err.end(), '\n'), 4) << both.err;

  const Outcome missing = RunRungwise({"diff", scratch.Path("old-missing.txt"),
                                       scratch.Path("new-missing.txt")});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("old-missing.txt"), std::string::npos)
      << missing.err;
  EXPECT_EQ(missing.err.find("new-missing.txt"), std::string::npos)
      << missing.err;
  const Outcome old_missing =
      RunRungwise({"diff", scratch.Path("old-missing.txt"), kMotorL5k});
  EXPECT_EQ(old_missing.exit_code, 2);
  EXPECT_EQ(old_missing.err.find("warning"), std::string::npos)
      << old_missing.err;
}

TEST(DiffCommandTest, TextNamesRoutineRungsAndInstructions) {
  const Scratch scratch;
  const Outcome outcome = RunRungwise(
      {"diff", scratch.Write("old.txt", kOld), scratch.Write("new.txt", kNew)});
  EXPECT_EQ(outcome.out,
            "changed \"Pumps\" old 0 new 0\n"
            "    - XIO Stop\n"
            "    + XIO Halt\n"
            "1 changed, 0 added, 0 removed rungs\n");
  const Outcome same = RunRungwise({"diff", kMotorL5k, kMotorL5k});
  EXPECT_EQ(same.out, "");
}

// An L5K routine of section headers, NOP() rungs with comments "Section A",
// "Section B", ..., each followed by a NOP() rung without one, as programs
// full of spacer rungs have them. `edit` is applied to the list of rungs.
std::string SectionedRoutine(int rungs, const std::string& edit) {
  std::vector<std::pair<std::string, std::string>> list;  // comment, logic
  for (int k = 0; k < rungs; ++k) {
    const int section = k / 2;
    std::string name(1, static_cast<char>('A' + section % 26));
    if (section >= 26) name += std::to_string(section / 26);
    list.emplace_back(k % 2 == 0 ? "Section " + name : "", "NOP();");
  }
  if (edit == "change 0") list[0].second = "NOP()NOP();";
  if (edit == "delete 0") list.erase(list.begin());
  if (edit == "delete 101") list.erase(list.begin() + 101);
  std::string text =
      "IE_VER := 2.25;\n"
      "CONTROLLER Plant (ProcessorType := \"1756-L83E\")\n"
      "\tPROGRAM Main (MAIN := \"Steps\")\n"
      "\t\tROUTINE Steps \n";
  for (const auto& [comment, logic] : list) {
    if (!comment.empty()) text += "\t\t\tRC: \"" + comment + "\";\n";
    text += "\t\t\tN: " + logic + "\n";
  }
  return text + "\t\tEND_ROUTINE\n\tEND_PROGRAM\nEND_CONTROLLER\n";
}

// Rungs of equal instructions and different comments are different rungs:
// each is matched with its own, however long the routine.
TEST(DiffCommandTest, RungsWithEqualInstructionsAreMatchedByTheirComments) {
  const Scratch scratch;
  struct Case {
    int rungs;
    std::string edit;
    std::string report;
  };
  const Case cases[] = {
      {200, "change 0",
       "changed \"Main/Steps\" old 0 new 0\n"
       "    + NOP\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {250, "change 0",
       "changed \"Main/Steps\" old 0 new 0\n"
       "    + NOP\n"
       "1 changed, 0 added, 0 removed rungs\n"},
      {250, "delete 0",
       "removed \"Main/Steps\" old 0\n"
       "    - NOP\n"
       "    comment: \"Section A\"\n"
       "0 changed, 0 added, 1 removed rungs\n"},
      {250, "delete 101",
       "removed \"Main/Steps\" old 101\n"
       "    - NOP\n"
       "0 changed, 0 added, 1 removed rungs\n"},
      {3000, "delete 0",
       "removed \"Main/Steps\" old 0\n"
       "    - NOP\n"
       "    comment: \"Section A\"\n"
       "0 changed, 0 added, 1 removed rungs\n"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunRungwise(
        {"diff", scratch.Write("old.L5K", SectionedRoutine(c.rungs, "")),
         scratch.Write("new.L5K", SectionedRoutine(c.rungs, c.edit))});
    EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
    EXPECT_EQ(outcome.out.substr(0, 2000), c.report)
        << c.rungs << " rungs, " << c.edit;
  }
}

// Versions whose rungs are alike but whose lines outside them differ are not
// the same: the diagram draws those lines too.
TEST(DiffCommandTest, LinesOutsideRungsDiffer) {
  const Scratch scratch;
  const Outcome outcome = RunRungwise(
      {"diff", scratch.Write("old.txt", kOld),
       scratch.Write("new.txt",
                     std::string(kOld).insert(
                         std::string(kOld).size() - 4,
                         "EOR\nOTE Stray\n//LINE Trailing note\n"))});
  EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
  EXPECT_EQ(outcome.out,
            "changed \"Pumps\" outside rungs\n"
            "    + EOR\n"
            "    + OTE Stray\n"
            "    + //LINE Trailing note\n"
            "0 changed, 0 added, 0 removed rungs; lines outside rungs changed "
            "in 1 routine\n");
}

// Nothing before the first remark is no routine: an empty file, or one of
// END alone, adds the routines of the other and removes none; lines outside
// rungs before the first remark are a routine, and told when it goes.
TEST(DiffCommandTest, WhatStandsBeforeTheFirstRemark) {
  const Scratch scratch;
  const QString one =
      scratch.Write("one.txt", "//COMM R1\nSOR\nXIC A\nEOR\nEND\n");
  for (const char* nothing : {"", "END\n", "\n\n"}) {
    const Outcome outcome =
        RunRungwise({"diff", scratch.Write("nothing.txt", nothing), one});
    EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
    EXPECT_EQ(outcome.out,
              "added \"R1\"\n    routine added, 1 rung\n"
              "0 changed, 0 added, 0 removed rungs; 1 added, 0 removed "
              "routines\n")
        << "\"" << nothing << "\"";
  }
  const Outcome remark =
      RunRungwise({"diff",
                   scratch.Write("remark.txt",
                                 "//LINE x\n//COMM R1\nSOR\nXIC A\nEOR\nEND\n"),
                   one});
  EXPECT_EQ(remark.out,
            "removed \"\"\n    routine removed, 0 rungs\n    - //LINE x\n"
            "0 changed, 0 added, 0 removed rungs; 0 added, 1 removed "
            "routines\n");
}

TEST(DiffCommandTest, JsonParses) {
  const Scratch scratch;
  const Outcome outcome =
      RunRungwise({"diff", scratch.Write("old.txt", kOld),
                   scratch.Write("new.txt", kNew), "--format", "json"});
  QJsonParseError error;
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray::fromStdString(outcome.out), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out;
  const QJsonArray changes = document.array();
  ASSERT_EQ(changes.size(), 1);
  const QJsonObject change = changes[0].toObject();
  EXPECT_EQ(change["routine"].toString(), "Pumps");
  EXPECT_EQ(change["kind"].toString(), "changed");
  EXPECT_EQ(change["old"].toInt(-1), 0);
  EXPECT_EQ(change["new"].toInt(-1), 0);
  EXPECT_EQ(change["details"].toArray(),
            (QJsonArray{"- XIO Stop", "+ XIO Halt"}));

  const Scratch added;
  const Outcome insert = RunRungwise(
      {"diff", added.Write("old.txt", kOld),
       added.Write("new.txt", std::string(kOld) + "//COMM More\nSOR\nXIC "
                                                  "A\nOTE B\nEOR\n"),
       "--format", "json"});
  const QJsonArray whole =
      QJsonDocument::fromJson(QByteArray::fromStdString(insert.out)).array();
  ASSERT_EQ(whole.size(), 1) << insert.out;
  EXPECT_EQ(whole[0].toObject()["routine"].toString(), "More");
  EXPECT_EQ(whole[0].toObject()["kind"].toString(), "added");
  EXPECT_TRUE(whole[0].toObject()["old"].isNull());
  EXPECT_TRUE(whole[0].toObject()["new"].isNull());
}

TEST(DiffCommandTest, PicturesInEachFormat) {
  const Scratch scratch;
  const QString old_file = scratch.Write("old.txt", kOld);
  const QString new_file = scratch.Write("new.txt", kNew);
  for (const QString name : {"out.png", "out.svg", "out.pdf"}) {
    const Outcome outcome =
        RunRungwise({"diff", old_file, new_file, "-o", scratch.Path(name)});
    EXPECT_EQ(outcome.exit_code, 1) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  // The PNG holds the mark colour where the changed contact is.
  const QImage png =
      QImage(scratch.Path("out.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(png.isNull());
  int marked = 0;
  for (int y = 0; y < png.height(); ++y) {
    for (int x = 0; x < png.width(); ++x) {
      marked += (png.pixel(x, y) & 0xffffff) == 0xff8000;
    }
  }
  EXPECT_GT(marked, 100);

  QFile svg(scratch.Path("out.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  bool halt = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters() && xml.text() == QStringLiteral("Halt")) halt = true;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(halt);

  QFile pdf(scratch.Path("out.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF-"));
}

// The frames of the changed rungs' picture keep clear of every text on it:
// a changed contact's own tag and the next contact's, and the labels of
// the versions above and below the rung. Each text's cell is the one the
// SVG of the same picture paints under it.
TEST(DiffCommandTest, TheFramesOfThePictureKeepClearOfEveryText) {
  const Scratch scratch;
  const QString old_file = scratch.Write(
      "old.txt",
      "SOR\nXIC Pump_Running\nXIC Ok\nOTE Lamp\nEOR\nSOR\nXIC B\nOTE C\n"
      "EOR\nEND\n");
  const QString new_file = scratch.Write(
      "new.txt",
      "SOR\nXIC Pump_Running_Fb\nXIC Ok\nOTE Lamp\nEOR\nSOR\nXIC A\n"
      "OTE D\nEOR\nSOR\nXIC B\nOTE C\nEOR\nEND\n");
  for (const QString name : {"out.png", "out.svg"}) {
    ASSERT_EQ(
        RunRungwise({"diff", old_file, new_file, "-o", scratch.Path(name)})
            .exit_code,
        1);
  }
  const QImage png =
      QImage(scratch.Path("out.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(png.isNull());
  QFile svg(scratch.Path("out.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  QRect cell;
  int texts = 0;
  int marked = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = xml.attributes();
    if (xml.name() == u"rect") {
      cell = QRect(a.value("x").toInt(), a.value("y").toInt(),
                   a.value("width").toInt(), a.value("height").toInt());
      continue;
    }
    if (xml.name() != u"text") continue;
    const QString text = xml.readElementText();
    if (text.trimmed().isEmpty()) continue;
    ++texts;
    for (int y = std::max(cell.top(), 0); y <= cell.bottom(); ++y) {
      for (int x = std::max(cell.left(), 0); x <= cell.right(); ++x) {
        if (x >= png.width() || y >= png.height()) continue;
        if ((png.pixel(x, y) & 0xffffff) != 0xff8000) continue;
        ++marked;
        ADD_FAILURE() << "a frame at " << x << "," << y << " in the cell of \""
                      << text.toStdString() << "\"";
        y = cell.bottom() + 1;  // once a text
        break;
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GE(texts, 10);
  EXPECT_EQ(marked, 0);
}

// A sheet wider than a PDF page can be is refused as PDF, with what to
// write instead, and written as PNG.
TEST(DiffCommandTest, ASheetTooWideForAPdfPageNamesPng) {
  const Scratch scratch;
  const QString old_file = scratch.Write("old.txt", kOld);
  const QString new_file = scratch.Write(
      "new.txt", "//COMM Pumps\nSOR\nXIC " + std::string(2500, 'S') +
                     "\nXIO Stop\nOTE Pump\nEOR\nSOR\nXIC Pump\nOTE "
                     "Lamp\nEOR\nEND\n");
  const Outcome pdf =
      RunRungwise({"diff", old_file, new_file, "-o", scratch.Path("out.pdf")});
  EXPECT_EQ(pdf.exit_code, 2);
  EXPECT_NE(pdf.err.find("pixels wide, more than a PDF page can be (14000); "
                         "write it as PNG or SVG"),
            std::string::npos)
      << pdf.err;
  EXPECT_FALSE(QFile::exists(scratch.Path("out.pdf")));
  const Outcome png =
      RunRungwise({"diff", old_file, new_file, "-o", scratch.Path("out.png")});
  EXPECT_EQ(png.exit_code, 1) << png.err;
  const QImage image(scratch.Path("out.png"));
  EXPECT_GT(image.width(), 14000);
}

}  // namespace
}  // namespace cli_test
