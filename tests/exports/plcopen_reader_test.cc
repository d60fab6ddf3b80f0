// The PLCopen reader on hand-written ladder bodies, one for each element
// and each shape of wiring, against the listing each must give; and the
// files it must refuse, each at its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exports/program.h"
#include "ladder/listing.h"
#include "tests/exports/export_files.h"

namespace exports {
namespace {

using exports_test::Data;
using exports_test::Lines;

constexpr char kFile[] = "plc.xml";

// A project of one program, Main, whose body is `body`: the elements of a
// ladder body, or a body of its language in full (<ST>...</ST>).
std::string Project(const std::string& body, const std::string& pou_rest = "") {
  bool language = false;
  for (const char* start : {"<LD>", "<ST>", "<IL>", "<FBD>", "<SFC>"}) {
    language = language || body.starts_with(start);
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<project xmlns=\"http://www.plcopen.org/xml/tc6_0201\" "
         "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n"
         "<types><pous>\n"
         "<pou name=\"Main\" pouType=\"program\">\n" +
         pou_rest + "<body>" + (language ? "" : "<LD>\n") + body +
         (language ? "" : "</LD>") +
         "</body>\n"
         "</pou>\n"
         "</pous></types>\n"
         "</project>\n";
}

// The parts of the bodies below, each an element on its own line.
std::string Rail(int id, int y) {
  return "<leftPowerRail localId=\"" + std::to_string(id) +
         "\"><position x=\"10\" y=\"" + std::to_string(y) +
         "\"/><connectionPointOut/></leftPowerRail>\n";
}

// Wires from each of `from` ("7", or "7:Q" for an output of a block).
std::string In(const std::vector<std::string>& from) {
  std::string text = "<connectionPointIn>";
  for (const std::string& f : from) {
    const size_t colon = f.find(':');
    text += "<connection refLocalId=\"" + f.substr(0, colon) + "\"";
    if (colon != std::string::npos) {
      text += " formalParameter=\"" + f.substr(colon + 1) + "\"";
    }
    text += "/>";
  }
  return text + "</connectionPointIn>";
}

std::string Position(int x, int y) {
  return "<position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\"/>";
}

std::string Contact(int id, const std::string& tag, int x, int y,
                    const std::vector<std::string>& from,
                    const std::string& attributes = "") {
  return "<contact localId=\"" + std::to_string(id) + "\"" + attributes + ">" +
         Position(x, y) + In(from) + "<connectionPointOut/><variable>" + tag +
         "</variable></contact>\n";
}

std::string Coil(int id, const std::string& tag, int x, int y,
                 const std::vector<std::string>& from,
                 const std::string& attributes = "") {
  return "<coil localId=\"" + std::to_string(id) + "\"" + attributes + ">" +
         Position(x, y) + In(from) + "<connectionPointOut/><variable>" + tag +
         "</variable></coil>\n";
}

std::string RightRail(int id, int y, const std::vector<std::string>& from) {
  std::string text = "<rightPowerRail localId=\"" + std::to_string(id) + "\">" +
                     Position(500, y);
  for (const std::string& f : from) text += In({f});
  return text + "</rightPowerRail>\n";
}

// `text` with the first `from` replaced by `to`.
std::string Changed(std::string text, const std::string& from,
                    const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

struct Shape {
  const char* name;
  std::string body;
  std::vector<std::string> listing;  // worked out by hand from the wiring
  std::vector<std::string> warnings = {};
};

std::vector<Shape> Shapes() {
  return {
      {"series",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Contact(3, "B", 100, 10, {"2"}) + Coil(4, "Q", 300, 10, {"3"}) +
           RightRail(5, 10, {"4"}),
       {"SOR", "XIC A", "XIC B", "OTE Q", "EOR"}},
      // Rows come top to bottom, whatever the order in the file.
      {"parallel",
       Rail(1, 10) + Contact(3, "Seal", 50, 40, {"1"}) +
           Contact(2, "Start", 50, 10, {"1"}) +
           Contact(4, "Stop", 100, 10, {"2", "3"}, " negated=\"true\"") +
           Coil(5, "Seal", 300, 10, {"4"}) + RightRail(6, 10, {"5"}),
       {"SOR", "BST", "XIC Start", "NXB", "XIC Seal", "BND", "XIO Stop",
        "OTE Seal", "EOR"}},
      {"nested parallel",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Contact(3, "B", 50, 40, {"1"}) + Contact(4, "C", 100, 40, {"3"}) +
           Contact(5, "D", 100, 70, {"3"}) +
           Coil(6, "Q", 300, 10, {"2", "4", "5"}) + RightRail(7, 10, {"6"}),
       {"SOR", "BST", "XIC A", "NXB", "XIC B", "BST", "XIC C", "NXB", "XIC D",
        "BND", "BND", "OTE Q", "EOR"}},
      {"three rows",
       Rail(1, 10) + Contact(2, "A", 50, 70, {"1"}) +
           Contact(3, "B", 50, 10, {"1"}) + Contact(4, "C", 50, 40, {"1"}) +
           Coil(5, "Q", 300, 10, {"2", "3", "4"}) + RightRail(6, 10, {"5"}),
       {"SOR", "BST", "XIC B", "NXB", "XIC C", "NXB", "XIC A", "BND", "OTE Q",
        "EOR"}},
      {"two coils in parallel",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Coil(3, "Q2", 300, 40, {"2"}) + Coil(4, "Q1", 300, 10, {"2"}) +
           RightRail(5, 10, {"3", "4"}),
       {"SOR", "XIC A", "BST", "OTE Q1", "NXB", "OTE Q2", "BND", "EOR"}},
      // A branch that bypasses a contact is a row with nothing in it.
      {"a contact bypassed",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Contact(3, "B", 100, 10, {"2"}) + Coil(4, "Q", 300, 10, {"3", "2"}) +
           RightRail(5, 10, {"4"}),
       {"SOR", "XIC A", "BST", "XIC B", "NXB", "BND", "OTE Q", "EOR"}},
      {"set, reset, negated and edge coils",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Coil(3, "Run", 300, 10, {"2"}, " storage=\"set\"") +
           Coil(4, "Run", 300, 40, {"2"}, " storage=\"reset\"") +
           Coil(5, "Idle", 300, 70, {"2"}, " negated=\"true\"") +
           Coil(6, "Pulse", 300, 100, {"2"}, " edge=\"rising\"") +
           Coil(7, "Fell", 300, 130, {"2"}, " edge=\"falling\"") +
           Coil(8, "Once", 300, 160, {"2"}, " storage=\"set\" edge=\"rising\""),
       {"SOR", "XIC A", "BST", "OTL Run", "NXB", "OTU Run", "NXB", "(/) Idle",
        "NXB", "(P) Pulse", "NXB", "(N) Fell", "NXB", "(SP) Once", "BND",
        "EOR"}},
      {"edge contacts",
       Rail(1, 10) + Contact(2, "Start", 50, 10, {"1"}, " edge=\"rising\"") +
           Contact(3, "Stop", 100, 10, {"2"}, " edge=\"falling\"") +
           Contact(4, "Lock", 150, 10, {"3"},
                   " negated=\"true\" edge=\"rising\"") +
           Coil(5, "Q", 300, 10, {"4"}),
       {"SOR", "|P| Start", "|N| Stop", "|/P| Lock", "OTE Q", "EOR"}},
      // The timer's IN takes the power flow and Q gives it on; PT and ET
      // are its operands, from and to the variables wired to them.
      {"a block with its variables",
       Rail(1, 10) + Contact(2, "Run", 50, 10, {"1"}) +
           "<block localId=\"3\" typeName=\"TON\" instanceName=\"Delay\">" +
           Position(150, 0) +
           "<inputVariables><variable formalParameter=\"IN\">" + In({"2"}) +
           "</variable><variable formalParameter=\"PT\">" + In({"4"}) +
           "</variable></inputVariables><inOutVariables/>"
           "<outputVariables><variable formalParameter=\"Q\">"
           "<connectionPointOut/></variable><variable formalParameter=\"ET\">"
           "<connectionPointOut/></variable></outputVariables></block>\n"
           "<inVariable localId=\"4\">" +
           Position(100, 40) +
           "<connectionPointOut/><expression>T#5s</expression></inVariable>\n"
           "<outVariable localId=\"5\">" +
           Position(250, 40) + In({"3:ET"}) +
           "<expression>Elapsed</expression></outVariable>\n" +
           Coil(6, "Lamp", 300, 10, {"3:Q"}) + RightRail(7, 10, {"6"}),
       {"SOR", "XIC Run", "TON Delay PT:=T#5s ET=>Elapsed", "OTE Lamp", "EOR"}},
      // A set-reset block's second input, wired from a contact of its own,
      // is written as the logic it is; a counter's second output reaches
      // its coil as a contact of that output.
      {"blocks fed and read beside the power flow",
       Rail(1, 10) + Contact(2, "Fill", 50, 10, {"1"}) +
           Contact(3, "Full", 50, 40, {"1"}) +
           Contact(4, "Stop", 100, 40, {"1"}) +
           "<block localId=\"5\" typeName=\"SR\" instanceName=\"Latch\">" +
           Position(150, 0) +
           "<inputVariables><variable formalParameter=\"S1\">" + In({"2"}) +
           "</variable><variable formalParameter=\"R\">" + In({"3", "4"}) +
           "</variable></inputVariables><outputVariables>"
           "<variable formalParameter=\"Q1\"><connectionPointOut/></variable>"
           "</outputVariables></block>\n" +
           Coil(6, "Valve", 300, 10, {"5:Q1"}) +
           Contact(7, "Pulse", 50, 100, {"1"}) +
           "<block localId=\"8\" typeName=\"CTUD\" instanceName=\"Count\">" +
           Position(150, 100) +
           "<inputVariables><variable formalParameter=\"CU\">" + In({"7"}) +
           "</variable></inputVariables><outputVariables>"
           "<variable formalParameter=\"QU\"><connectionPointOut/></variable>"
           "<variable formalParameter=\"QD\"><connectionPointOut/></variable>"
           "</outputVariables></block>\n" +
           Coil(9, "Up", 300, 100, {"8:QU"}) +
           Coil(10, "Down", 300, 130, {"8:QD"}),
       {"SOR", "XIC Fill", "SR Latch \"R:=Full OR Stop\"", "OTE Valve", "EOR",
        "SOR", "XIC Pulse", "CTUD Count", "OTE Up", "EOR", "SOR",
        "XIC Count.QD", "OTE Down", "EOR"}},
      // Element 2 feeds both the bridge (4) and coil Q1: drawn once on each
      // path, and told.
      {"a bridge",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           Contact(3, "B", 50, 40, {"1"}) + Contact(4, "C", 100, 25, {"2"}) +
           Coil(5, "Q1", 300, 10, {"2"}) + Coil(6, "Q2", 300, 40, {"3", "4"}),
       {"SOR", "BST", "XIC A", "OTE Q1", "NXB", "BST", "XIC A", "XIC C", "NXB",
        "XIC B", "BND", "OTE Q2", "BND", "EOR"},
       {"plc.xml:7: warning: Main: the network of element 2 is not "
        "series-parallel (a bridge); drawn as an equivalent series-parallel "
        "circuit with that element repeated"}},
      // Each comment goes before the rung below it; the networks in the
      // order they stand.
      {"comments",
       "<comment localId=\"20\">" + Position(10, 100) +
           "<content><xhtml:p><![CDATA[Second\nrung]]></xhtml:p></content>"
           "</comment>\n"
           "<comment localId=\"21\">" +
           Position(10, 0) +
           "<content><xhtml:p>First</xhtml:p></content></comment>\n" +
           Rail(1, 10) + Contact(2, "A", 50, 120, {"1"}) +
           Coil(3, "Q", 300, 120, {"2"}) + Contact(4, "B", 50, 10, {"1"}) +
           Coil(5, "R", 300, 10, {"4"}) + "<comment localId=\"22\">" +
           Position(10, 300) +
           "<content><xhtml:p>The end</xhtml:p></content></comment>\n",
       {"//LINE First", "SOR", "XIC B", "OTE R", "EOR", "//LINE Second rung",
        "SOR", "XIC A", "OTE Q", "EOR", "//LINE \"The end\""}},
      {"jump, label and return",
       Rail(1, 10) + Contact(2, "Skip", 50, 10, {"1"}) +
           "<jump localId=\"3\" label=\"Later\">" + Position(300, 10) +
           In({"2"}) + "</jump>\n" + "<label localId=\"4\" label=\"Later\">" +
           Position(10, 40) + "</label>\n" + Contact(5, "Done", 50, 70, {"1"}) +
           "<return localId=\"6\">" + Position(300, 70) + In({"5"}) +
           "</return>\n",
       {"SOR", "XIC Skip", "JMP Later", "EOR", "SOR", "LBL Later", "EOR", "SOR",
        "XIC Done", "RET", "EOR"}},
      // A wire continued elsewhere by name is one wire.
      {"connector and continuation",
       Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
           "<connector localId=\"3\" name=\"Over\">" + Position(100, 10) +
           In({"2"}) + "</connector>\n" +
           "<continuation localId=\"4\" name=\"Over\">" + Position(10, 40) +
           "<connectionPointOut/></continuation>\n" +
           Coil(5, "Q", 300, 40, {"4"}),
       {"SOR", "XIC A", "OTE Q", "EOR"}},
      {"a contact whose input is not wired",
       Rail(1, 10) + Contact(2, "A", 50, 10, {}) + Coil(3, "Q", 300, 10, {"2"}),
       {"SOR", "XIC A", "OTE Q", "EOR"},
       {"plc.xml:7: warning: Main, element 2: its input is not connected; "
        "drawn from the left rail"}},
  };
}

TEST(PlcOpenReaderTest, EachShapeGivesTheListingOfItsCircuit) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Program program = ReadProgram(Project(shape.body), kFile);
    EXPECT_EQ(program.format, Format::kPlcOpen);
    std::vector<std::string> listing = {"//COMM Main"};
    listing.insert(listing.end(), shape.listing.begin(), shape.listing.end());
    listing.push_back("END");
    EXPECT_EQ(program.bytes, Lines(listing));
    EXPECT_EQ(program.warnings, shape.warnings);
  }
}

// A project in the layout the open editors save: programs, a function
// block and a function, an action in ladder, bodies in other languages, and
// the configuration's variables.
TEST(PlcOpenReaderTest, AProjectGivesTheListingWrittenForIt) {
  const Program program = LoadProgram(Data("plant.xml"));
  EXPECT_EQ(program.format, Format::kPlcOpen);
  EXPECT_EQ(program.bytes, ladder::ReadListingFile(Data("plant.txt")));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                Data("plant.xml") +
                    ":781: warning: Scale is a structured text function of 3 "
                    "lines; shown as a remark",
                Data("plant.xml") +
                    ":802: warning: Sequence is a sequential function chart "
                    "program of 2 steps; shown as a remark"}));
  std::vector<std::string> names;
  for (const RoutineOrigin& routine : program.routines) {
    names.push_back(routine.Name());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Main/Reset_All", "Valve",
                                             "Scale", "Sequence"}));
  // Rungs numbered from 0 in each body, at the line of their first element.
  const RoutineOrigin& main = program.routines[0];
  ASSERT_EQ(main.rungs.size(), 8u);
  EXPECT_EQ(main.rungs[0].number, 0);
  EXPECT_EQ(main.rungs[0].file_line, 221);  // Start, its first contact
  EXPECT_EQ(main.rungs[7].number, 7);
  EXPECT_EQ(program.routines[3].source,
            "(* Raw counts to percent *)\n"
            "Scale := INT_TO_REAL(Raw) / 276.48;\n"
            "IF Scale > 100.0 THEN Scale := 100.0; END_IF;");
  // A POU's variables are its own, those at an address stand for it, and
  // a function block's inputs and outputs are its callers' to write.
  EXPECT_TRUE(program.own_tags.at("Program:Main").contains("MOTOR"));
  EXPECT_FALSE(program.own_tags.contains("Program:Sequence"));  // external
  EXPECT_EQ(program.aliases.at("PROGRAM:MAIN.START"), "%IX0.0");
  EXPECT_EQ(program.aliases.at("ESTOP"), "%IX2.0");
  EXPECT_TRUE(program.parameters.contains("Program:Valve.OPEN"));
  EXPECT_EQ(program.instruction_operands.at("VALVE"),
            std::vector<ladder::Access>{ladder::Access::kReadWrite});
}

// A body in another language is one remark with its size, and told; an
// action in ladder is drawn after its POU's body.
TEST(PlcOpenReaderTest, OtherLanguagesAreARemarkEach) {
  const std::string action = "<actions><action name=\"Go\"><body><LD>" +
                             Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
                             Coil(3, "Q", 300, 10, {"2"}) +
                             "</LD></body></action></actions>\n";
  const std::string transition =
      "<transitions><transition name=\"T1\"><body><IL><xhtml:p>LD Start"
      "</xhtml:p></IL></body></transition></transitions>\n";
  const Program program = ReadProgram(
      Project("<ST><xhtml:p><![CDATA[a := 1;\nb := 2;]]></xhtml:p></ST>",
              action + transition),
      kFile);
  EXPECT_EQ(program.bytes,
            Lines({"//COMM \"Main: structured text program of 2 lines, not "
                   "shown\"",
                   "//COMM Main/Go", "SOR", "XIC A", "OTE Q", "EOR",
                   "//COMM \"Main/T1: instruction list transition of 1 line, "
                   "not shown\"",
                   "END"}));
  EXPECT_EQ(program.warnings,
            (std::vector<std::string>{
                "plc.xml:4: warning: Main is a structured text program of 2 "
                "lines; shown as a remark",
                "plc.xml:9: warning: Main/T1 is an instruction list "
                "transition of 1 line; shown as a remark"}));
}

// The schema's version 2.00 reads as 2.01 does.
TEST(PlcOpenReaderTest, VersionTwoZeroReadsAlike) {
  const std::string body = Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
                           Coil(3, "Q", 300, 10, {"2"});
  const Program program =
      ReadProgram(Changed(Project(body), "tc6_0201", "tc6_0200"), kFile);
  EXPECT_EQ(program.format, Format::kPlcOpen);
  EXPECT_EQ(program.bytes,
            Lines({"//COMM Main", "SOR", "XIC A", "OTE Q", "EOR", "END"}));
}

// A comment below a body's last network is no comment of the next body's
// first rung: that rung starts at its SOR.
TEST(PlcOpenReaderTest, ACommentAfterTheLastNetworkStaysInItsBody) {
  const std::string network = Rail(1, 10) + Contact(2, "A", 50, 10, {"1"}) +
                              Coil(3, "Q", 300, 10, {"2"});
  const std::string comment =
      "<comment localId=\"9\">" + Position(10, 100) +
      "<content><xhtml:p>Below</xhtml:p></content></comment>\n";
  const std::string file =
      Changed(Project(network + comment), "</pous>",
              "<pou name=\"Second\" pouType=\"program\"><body><LD>\n" +
                  network + "</LD></body></pou>\n</pous>");
  const Program program = ReadProgram(file, kFile);
  EXPECT_EQ(program.bytes, Lines({"//COMM Main", "SOR", "XIC A", "OTE Q", "EOR",
                                  "//LINE Below", "//COMM Second", "SOR",
                                  "XIC A", "OTE Q", "EOR", "END"}));
  ASSERT_EQ(program.routines.size(), 2u);
  ASSERT_EQ(program.routines[1].rungs.size(), 1u);
  EXPECT_EQ(program.routines[1].rungs[0].first_line, 7);  // its SOR
  EXPECT_EQ(program.RungOfLine(5), nullptr);  // the comment is no rung's
}

// Each bad file is refused at the element or wire at fault, naming the POU
// and the element; `at` is the text the column points at, on the line.
TEST(PlcOpenReaderTest, BadProjectsAreRefusedAtTheirPlace) {
  struct Bad {
    const char* name;
    std::string file;
    int line;
    std::string at;  // what starts at the column
    std::string message;
  };
  const std::string loop = Rail(1, 10) + Contact(2, "A", 50, 10, {"1", "3"}) +
                           Contact(3, "B", 100, 10, {"2"}) +
                           Coil(4, "Q", 300, 10, {"3"});
  const std::vector<Bad> bads = {
      {"the root is not a project",
       "<?xml version=\"1.0\"?>\n  <pou "
       "xmlns=\"http://www.plcopen.org/xml/tc6_0200\" name=\"P\"/>\n",
       2, "<pou",
       "not a PLCopen project: the document is <pou>, not <project> of the "
       "TC6 namespace"},
      {"a wire from an element that does not exist",
       Project(Rail(1, 10) + Contact(2, "A", 50, 10, {"99"})), 7,
       "<connection refLocalId=\"99\"",
       "Main, element 2: wired from element 99, which does not exist"},
      {"wiring in a loop", Project(loop), 7, "<contact localId=\"2\"",
       "Main, element 2: wired in a loop: its output comes back round to its "
       "input"},
      {"a contact without its variable",
       Project(Rail(1, 10) + "<contact localId=\"2\">" + In({"1"}) +
               "</contact>\n"),
       7, "<contact", "Main, element 2: a contact without a variable"},
      {"two elements of one localId",
       Project(Rail(1, 10) + Contact(1, "A", 50, 10, {"1"})), 7, "<contact",
       "Main, element 1: a second element with this localId (the first is "
       "at line 6)"},
      {"an element without a localId",
       Project(Rail(1, 10) + "<coil><variable>Q</variable></coil>\n"), 7,
       "<coil", "Main: a <coil> without a localId number"},
      {"a wire from an output a block does not have",
       Project(Rail(1, 10) +
               "<block localId=\"2\" typeName=\"TON\" instanceName=\"T\">"
               "<inputVariables><variable formalParameter=\"IN\">" +
               In({"1"}) +
               "</variable></inputVariables><outputVariables><variable "
               "formalParameter=\"Q\"><connectionPointOut/></variable>"
               "</outputVariables></block>\n" +
               Coil(3, "Q", 300, 10, {"2:DONE"})),
       8, "<connection refLocalId=\"2\"",
       "Main, element 3: wired from output DONE of block 2 (TON), which has "
       "no such output"},
      {"a continuation without its connector",
       Project(Rail(1, 10) +
               "<continuation localId=\"2\" name=\"X\">"
               "<connectionPointOut/></continuation>\n" +
               Coil(3, "Q", 300, 10, {"2"})),
       7, "<continuation",
       "Main, element 2: continuation \"X\" has no connector of its name"},
      {"a POU without a name",
       "<project xmlns=\"http://www.plcopen.org/xml/tc6_0201\"><types><pous>"
       "\n<pou pouType=\"program\"/></pous></types></project>",
       2, "<pou", "a <pou> without a name"},
      // The XML reader tells a mismatch where it has read the end tag.
      {"broken XML", Project(Rail(1, 10) + "<contact localId=\"2\"></coil>\n"),
       7, "\n", "broken XML: Opening and ending tag mismatch."},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.name);
    const size_t line_start = [&] {
      size_t at = 0;
      for (int l = 1; l < bad.line; ++l) at = bad.file.find('\n', at) + 1;
      return at;
    }();
    const size_t column = bad.file.find(bad.at, line_start) - line_start + 1;
    try {
      ReadProgram(bad.file, kFile);
      ADD_FAILURE() << "read";
    } catch (const ReadError& error) {
      EXPECT_EQ(error.what(),
                std::string(kFile) + ":" + std::to_string(bad.line) + ":" +
                    std::to_string(column) + ": error: " + bad.message);
    }
  }
}

}  // namespace
}  // namespace exports
