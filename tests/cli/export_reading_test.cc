// Exports as scripts and other tools write them: escaped text in place of
// CDATA, UTF-16, hand-written rung text, files joined or cut, and the texts
// of string literals. The real tool reads each hand-written file.
#include <gtest/gtest.h>

#include <QString>
#include <QStringEncoder>
#include <string>
#include <vector>

#include "tests/cli/rungwise_runner.h"

namespace cli_test {
namespace {

// A project of one program whose routines are a ladder routine with a
// commented rung and a structured text routine; each text comes from
// `comment`, `rung` and `line`, written as they stand (CDATA or escaped
// text, and the white space laying the markup out).
std::string Project(const std::string& comment, const std::string& rung,
                    const std::string& line,
                    const std::string& declaration =
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
  return declaration +
         "\n<RSLogix5000Content SchemaRevision=\"1.0\" "
         "TargetType=\"Controller\">\n"
         "  <Controller Name=\"Plant\">\n"
         "    <Programs>\n"
         "      <Program Name=\"Main\">\n"
         "        <Routines>\n"
         "          <Routine Name=\"Fill\" Type=\"RLL\">\n"
         "            <RLLContent>\n"
         "              <Rung Number=\"0\" Type=\"N\">\n"
         "                <Comment>" +
         comment +
         "</Comment>\n"
         "                <Text>" +
         rung +
         "</Text>\n"
         "              </Rung>\n"
         "            </RLLContent>\n"
         "          </Routine>\n"
         "          <Routine Name=\"Calc\" Type=\"ST\">\n"
         "            <STContent>\n"
         "              <Line Number=\"0\">" +
         line +
         "</Line>\n"
         "            </STContent>\n"
         "          </Routine>\n"
         "        </Routines>\n"
         "      </Program>\n"
         "    </Programs>\n"
         "  </Controller>\n"
         "</RSLogix5000Content>\n";
}

// As the programming software writes it: CDATA, each on a line of its own.
const std::string kCdata =
    Project("\n<![CDATA[Fill the tank\nuntil it is full]]>\n",
            "\n<![CDATA[XIC(Start)MOV('a<b',Text)OTE(Valve);]]>\n",
            "\n<![CDATA[Level := Level + 1;]]>\n");

// Text as an XML library writes it once CDATA is gone: escaped, the
// layout's white space around it kept as it was.
TEST(ExportReadingTest, EscapedTextReadsAsCdataDoes) {
  const Scratch scratch;
  const QString cdata = scratch.Write("cdata.L5X", kCdata);
  const Outcome expected = RunRungwise({"import", cdata});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  // What the listing must hold, worked out by hand.
  EXPECT_NE(expected.out.find("//LINE \"Fill the tank\" \"until it is "
                              "full\"\nSOR\n"),
            std::string::npos)
      << expected.out;
  const struct {
    const char* what;
    std::string project;
  } cases[] = {
      {"escaped, laid out on lines of their own",
       Project("\nFill the tank\nuntil it is full\n",
               "\nXIC(Start)MOV('a&lt;b',Text)OTE(Valve);\n",
               "\nLevel := Level + 1;\n")},
      {"escaped and indented",
       Project("\n                  Fill the tank\nuntil it is full\n    ",
               "\n   XIC(Start)MOV('a&lt;b',Text)OTE(Valve);\n   ",
               "\r\n\tLevel := Level + 1;\r\n\t")},
      {"escaped on one line", Project("Fill the tank&#10;until it is full",
                                      "XIC(Start)MOV('a&lt;b',Text)OTE(Valve);",
                                      "Level := Level + 1;")},
      {"CDATA on one line",
       Project("<![CDATA[Fill the tank\nuntil it is full]]>",
               "<![CDATA[XIC(Start)MOV('a<b',Text)OTE(Valve);]]>",
               "<![CDATA[Level := Level + 1;]]>")},
  };
  for (const auto& c : cases) {
    const QString file = scratch.Write("other.L5X", c.project);
    const Outcome imported = RunRungwise({"import", file});
    EXPECT_EQ(imported.out, expected.out) << c.what;
    // The structured text too: the same project both ways.
    const Outcome diff = RunRungwise({"diff", cdata, file});
    EXPECT_EQ(diff.exit_code, 0) << c.what << "\n" << diff.out << diff.err;
  }
  // White space within the text is the text's own.
  const Outcome spaced = RunRungwise(
      {"import", scratch.Write("spaced.L5X", Project("  Fill  the tank",
                                                     "XIC(Start)OTE(Valve);",
                                                     "Level := Level + 1;"))});
  EXPECT_NE(spaced.out.find("//LINE \"  Fill  the tank\"\n"), std::string::npos)
      << spaced.out;
}

std::string Utf16(const std::string& utf8, QStringEncoder::Encoding encoding) {
  QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
  const QByteArray bytes = encoder.encode(QString::fromStdString(utf8));
  return bytes.toStdString();
}

// UTF-16 with a byte-order mark is XML as good as UTF-8: the same export.
TEST(ExportReadingTest, AnL5xInUtf16IsReadAsTheExport) {
  const Scratch scratch;
  const Outcome expected =
      RunRungwise({"import", scratch.Write("utf8.L5X", kCdata)});
  ASSERT_EQ(expected.exit_code, 0) << expected.err;
  const std::string declared =
      Project("\n<![CDATA[Fill the tank\nuntil it is full]]>\n",
              "\n<![CDATA[XIC(Start)MOV('a<b',Text)OTE(Valve);]]>\n",
              "\n<![CDATA[Level := Level + 1;]]>\n",
              "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>");
  for (const auto encoding :
       {QStringEncoder::Utf16LE, QStringEncoder::Utf16BE}) {
    const QString file = scratch.Write("utf16.L5X", Utf16(declared, encoding));
    const Outcome imported = RunRungwise({"import", file});
    EXPECT_EQ(imported.exit_code, 0) << imported.err;
    EXPECT_EQ(imported.out, expected.out);
    const Outcome check = RunRungwise({"check", file});
    EXPECT_EQ(check.out.find("UTF-16"), std::string::npos) << check.out;
    // An error is placed at the line and column it has in UTF-8.
    std::string broken = declared;
    broken.replace(broken.find("OTE(Valve);"), 11, "OTE(Valve;");
    const Outcome refused = RunRungwise(
        {"import", scratch.Write("broken.L5X", Utf16(broken, encoding))});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err,
              scratch.Path("broken.L5X").toStdString() +
                  ":15:38: error: Main/Fill, rung 0: '(' of OTE is not "
                  "closed\n");
  }
}

// An instruction that takes no operands, written without parentheses as
// hand-written exports have it, is read and told; one that needs operands
// is still refused.
TEST(ExportReadingTest, AnInstructionWithoutOperandsNeedsNoParentheses) {
  const Scratch scratch;
  const QString l5k =
      scratch.Write("nop.L5K",
                    "IE_VER := 2.25;\n"
                    "CONTROLLER Plant (ProcessorType := \"1756-L83E\")\n"
                    "\tPROGRAM Main (MAIN := \"Fill\")\n"
                    "\t\tROUTINE Fill \n"
                    "\t\t\tN: NOP;\n"
                    "\t\t\tN: XIC(Start)nop OTE(Valve);\n"
                    "\t\t\tN: NOP();\n"
                    "\t\tEND_ROUTINE\n"
                    "\tEND_PROGRAM\n"
                    "END_CONTROLLER\n");
  const Outcome read = RunRungwise({"import", l5k});
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(read.out,
            "//COMM Main/Fill\n"
            "SOR\nNOP\nEOR\n"
            "SOR\nXIC Start\nNOP\nOTE Valve\nEOR\n"
            "SOR\nNOP\nEOR\n"
            "END\n");
  EXPECT_EQ(read.err,
            l5k.toStdString() +
                ":5: warning: Main/Fill, rung 0: NOP without parentheses, read "
                "as NOP()\n" +
                l5k.toStdString() +
                ":6: warning: Main/Fill, rung 1: nop without parentheses, read "
                "as NOP()\n");
  const QString l5x = scratch.Write(
      "nop.L5X",
      Project("Fill", "\n<![CDATA[XIC(Start)\nNOP;]]>\n", "Level := 1;"));
  const Outcome xml = RunRungwise({"import", l5x});
  EXPECT_EQ(xml.exit_code, 0) << xml.err;
  EXPECT_NE(xml.out.find("SOR\nXIC Start\nNOP\nEOR\n"), std::string::npos)
      << xml.out;
  EXPECT_NE(xml.err.find(l5x.toStdString() +
                         ":13: warning: Main/Fill, rung 0: NOP without "
                         "parentheses, read as NOP()\n"),
            std::string::npos)
      << xml.err;

  const Outcome refused = RunRungwise(
      {"import", scratch.Write("xic.L5K",
                               "PROGRAM Main\n\tROUTINE Fill\n\t\tN: XIC;\n"
                               "\tEND_ROUTINE\nEND_PROGRAM\n")});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find(":3:9: error: Main/Fill, rung 0: '(' expected "
                             "after XIC"),
            std::string::npos)
      << refused.err;
}

// An L5K whose blocks do not close is told by the block left open, and two
// exports joined into one file are refused, as two XML roots are.
TEST(ExportReadingTest, L5kBlocksThatDoNotCloseAreNamed) {
  const Scratch scratch;
  const std::string head =
      "IE_VER := 2.25;\n"
      "CONTROLLER Plant (ProcessorType := \"1756-L83E\")\n";
  const std::string program =
      "\tPROGRAM Main (MAIN := \"Fill\")\n"
      "\t\tROUTINE Fill \n"
      "\t\t\tN: XIC(Start)OTE(Valve);\n"
      "\t\tEND_ROUTINE\n";
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"END_PROGRAM missing", head + program + "END_CONTROLLER\n",
       ":7:1: error: PROGRAM Main has no END_PROGRAM before END_CONTROLLER\n"},
      {"END_PROGRAM missing before the next program",
       head + program + program + "\tEND_PROGRAM\nEND_CONTROLLER\n",
       ":7:2: error: PROGRAM Main has no END_PROGRAM before PROGRAM\n"},
      {"two controllers",
       head + program + "\tEND_PROGRAM\nEND_CONTROLLER\n" + head + program +
           "\tEND_PROGRAM\nEND_CONTROLLER\n",
       ":9:1: error: a second export begins here; a file holds one "
       "controller\n"},
      {"a second controller without its header",
       head + program + "\tEND_PROGRAM\nEND_CONTROLLER\n" +
           "CONTROLLER Other\nEND_CONTROLLER\n",
       ":9:1: error: a second CONTROLLER; a file holds one controller\n"},
  };
  for (const auto& c : cases) {
    const QString file = scratch.Write("plant.L5K", c.text);
    const Outcome outcome = RunRungwise({"import", file});
    EXPECT_EQ(outcome.exit_code, 2) << c.what;
    EXPECT_EQ(outcome.err, file.toStdString() + c.error) << c.what;
  }
}

// A line end or tab inside a string literal stays the export's escape: the
// literal is the one the controller holds, not one with a space.
TEST(ExportReadingTest, ControlCharactersInStringLiteralsStayEscaped) {
  const Scratch scratch;
  const Outcome l5x = RunRungwise(
      {"import",
       scratch.Write("text.L5X",
                     Project("Texts",
                             "<![CDATA[MOV('Line one\nLine\ttwo',Message)"
                             "MOV(\"a\r\nb\",Other)OTE(Done);]]>",
                             "Level := 1;"))});
  EXPECT_EQ(l5x.exit_code, 0) << l5x.err;
  EXPECT_NE(l5x.out.find("SOR\nMOV \"'Line one$NLine$Ttwo'\" Message\n"
                         "MOV \"\"\"a$Nb\"\"\" Other\nOTE Done\nEOR\n"),
            std::string::npos)
      << l5x.out;
  const Outcome l5k = RunRungwise(
      {"import", scratch.Write("text.L5K",
                               "PROGRAM Main\n\tROUTINE Fill\n"
                               "\t\tN: MOV('a\tb',Message)MOV('$N',Other);\n"
                               "\tEND_ROUTINE\nEND_PROGRAM\n")});
  EXPECT_EQ(l5k.exit_code, 0) << l5k.err;
  EXPECT_EQ(l5k.out,
            "//COMM Main/Fill\nSOR\nMOV 'a$Tb' Message\nMOV '$N' Other\n"
            "EOR\nEND\n");
}

}  // namespace
}  // namespace cli_test
