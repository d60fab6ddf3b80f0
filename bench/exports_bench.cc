// Benchmarks of the export readers: the import of a generated L5X export of
// 100,000 rungs against a bare QXmlStreamReader scan of the same file, and,
// for comparison only, the same program as L5K; the import of a generated
// PLCopen project of 10,000 ladder networks against a bare scan of it, and
// against the same project at a quarter of the size, time per element. Both
// sides of each target read the file's bytes first; the summary printed last
// gives the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QByteArray>
#include <QXmlStreamReader>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/results_reporter.h"
#include "exports/program.h"
#include "ladder/listing.h"

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::ResultsReporter;

constexpr int kRungs = 100000;
constexpr int kRoutines = 10;

constexpr int kNetworks = 10000;
constexpr int kPous = 10;

struct ExportFiles {
  std::filesystem::path directory;
  std::string l5x;
  std::string l5k;
  std::string plcopen;          // kNetworks networks
  std::string plcopen_quarter;  // a quarter of them
  int elements = 0;             // of the whole project
  int quarter_elements = 0;
};

ExportFiles& Files() {
  static auto* const files = new ExportFiles();
  return *files;
}

// The rung texts the program is made of, in turn: contacts and coils,
// branches of two and three rows, nested branches, blocks with several
// operands, array tags and expressions.
std::string RungText(int i) {
  const std::string n = std::to_string(i);
  switch (i % 6) {
    case 0:
      return "XIC(Start_" + n + ")[XIO(Stop_" + n + "),XIC(Seal_" + n +
             ")]OTE(Motor_" + n + ");";
    case 1:
      return "XIC(Run_" + n + ")TON(Timer_" + n + ",?,?)XIC(Timer_" + n +
             ".DN)OTL(Done_" + n + ");";
    case 2:
      return "[XIC(A_" + n + "),XIC(B_" + n + ")[XIC(C_" + n + "),XIO(D_" + n +
             ")],XIC(E_" + n + ")]OTE(Out_" + n + ");";
    case 3:
      return "GRT(Level_" + n + ",Limit[" + n + "])CPT(Result_" + n +
             ",(Level_" + n + "+Offset)*2.5)MOV(Table[" + n + ",2],Speed_" + n +
             ");";
    case 4:
      return "XIC(Enable_" + n + ")CMP(ATAN(Angle_" + n + ") > 1.0)MSG(Msg_" +
             n + ")JSR(Sub_" + n + ",0);";
    default:
      return "XIO(Fault_" + n + ")OTU(Alarm_" + n + ");";
  }
}

std::string L5x() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<RSLogix5000Content SchemaRevision=\"1.0\" TargetName=\"Bench\" "
      "TargetType=\"Controller\">\n<Controller Name=\"Bench\">\n<Programs>\n"
      "<Program Name=\"MainProgram\">\n<Tags/>\n<Routines>\n";
  int rung = 0;
  for (int r = 0; r < kRoutines; ++r) {
    text += "<Routine Name=\"Routine_" + std::to_string(r) +
            "\" Type=\"RLL\">\n<RLLContent>\n";
    for (int i = 0; i < kRungs / kRoutines; ++i, ++rung) {
      text += "<Rung Number=\"" + std::to_string(i) + "\" Type=\"N\">\n";
      if (rung % 10 == 0) {
        text += "<Comment>\n<![CDATA[Rung " + std::to_string(rung) +
                ": start, stop and seal.\nSecond line.]]>\n</Comment>\n";
      }
      text += "<Text>\n<![CDATA[" + RungText(rung) + "]]>\n</Text>\n</Rung>\n";
    }
    text += "</RLLContent>\n</Routine>\n";
  }
  return text +
         "</Routines>\n</Program>\n</Programs>\n</Controller>\n"
         "</RSLogix5000Content>\n";
}

std::string L5k() {
  std::string text =
      "IE_VER := 2.25;\n\nCONTROLLER Bench (ProcessorType := \"1756-L83E\")\n"
      "\tPROGRAM MainProgram (MAIN := \"Routine_0\")\n";
  int rung = 0;
  for (int r = 0; r < kRoutines; ++r) {
    text += "\t\tROUTINE Routine_" + std::to_string(r) + " \n";
    for (int i = 0; i < kRungs / kRoutines; ++i, ++rung) {
      if (rung % 10 == 0) {
        text += "\t\t\tRC: \"Rung " + std::to_string(rung) +
                ": start, stop and seal.$NSecond line.\";\n";
      }
      text += "\t\t\tN: " + RungText(rung) + "\n";
    }
    text += "\t\tEND_ROUTINE\n\n";
  }
  return text + "\tEND_PROGRAM\nEND_CONTROLLER\n";
}

// The ladder networks of the PLCopen project, in turn: a seal-in, a timer
// with its preset and elapsed time wired to variables, nested rows, two
// coils on one contact; every tenth with a comment above it. Each element
// carries a position and a wire with its route, as the editors save them.
class PlcOpenProject {
 public:
  std::string Text(int networks, int* elements) {
    text_ =
        "<?xml version='1.0' encoding='utf-8'?>\n<project "
        "xmlns=\"http://www.plcopen.org/xml/tc6_0201\" "
        "xmlns:xhtml=\"http://www.w3.org/1999/xhtml\">\n<fileHeader "
        "companyName=\"Bench\" creationDateTime=\"2026-01-01T00:00:00\"/>\n"
        "<contentHeader name=\"Bench\"/>\n<types>\n<dataTypes/>\n<pous>\n";
    elements_ = 0;
    int network = 0;
    for (int p = 0; p < kPous; ++p) {
      text_ += "<pou name=\"Pou_" + std::to_string(p) +
               "\" pouType=\"program\">\n<interface>\n<localVars>\n"
               "<variable name=\"Start_0\" address=\"%IX0.0\"><type><BOOL/>"
               "</type></variable>\n</localVars>\n</interface>\n<body>\n<LD>\n";
      for (int i = 0; i < networks / kPous; ++i, ++network) {
        Network(network);
      }
      text_ += "</LD>\n</body>\n</pou>\n";
    }
    *elements = elements_;
    return text_ +
           "</pous>\n</types>\n<instances>\n<configurations/>\n"
           "</instances>\n</project>\n";
  }

 private:
  void Position(int x) {
    text_ += "<position x=\"" + std::to_string(x) + "\" y=\"" +
             std::to_string(y_) + "\"/>\n";
  }

  void In(const std::vector<std::string>& from, int x) {
    text_ += "<connectionPointIn>\n<relPosition x=\"0\" y=\"10\"/>\n";
    for (const std::string& f : from) {
      const size_t colon = f.find(':');
      text_ += "<connection refLocalId=\"" + f.substr(0, colon) + "\"";
      if (colon != std::string::npos) {
        text_ += " formalParameter=\"" + f.substr(colon + 1) + "\"";
      }
      text_ += ">\n<position x=\"" + std::to_string(x) + "\" y=\"" +
               std::to_string(y_ + 10) + "\"/>\n<position x=\"" +
               std::to_string(x - 40) + "\" y=\"" + std::to_string(y_ + 10) +
               "\"/>\n</connection>\n";
    }
    text_ += "</connectionPointIn>\n";
  }

  static std::string Out() {
    return "<connectionPointOut>\n<relPosition x=\"21\" y=\"10\"/>\n"
           "</connectionPointOut>\n";
  }

  std::string Id() { return std::to_string(++id_); }

  std::string Rail() {
    const std::string id = Id();
    text_ +=
        "<leftPowerRail localId=\"" + id + "\" height=\"80\" width=\"10\">\n";
    Position(10);
    text_ +=
        "<connectionPointOut formalParameter=\"\">\n<relPosition x=\"10\" "
        "y=\"10\"/>\n</connectionPointOut>\n</leftPowerRail>\n";
    ++elements_;
    return id;
  }

  std::string Element(const char* kind, const std::string& tag, int x,
                      const std::vector<std::string>& from,
                      const char* attributes = " negated=\"false\"") {
    const std::string id = Id();
    text_ += std::string("<") + kind + " localId=\"" + id +
             "\" height=\"20\" width=\"21\"" + attributes + ">\n";
    Position(x);
    In(from, x);
    text_ += Out() + "<variable>" + tag + "</variable>\n</" + kind + ">\n";
    ++elements_;
    return id;
  }

  void RightRail(const std::vector<std::string>& from) {
    text_ += "<rightPowerRail localId=\"" + Id() +
             "\" height=\"40\" width=\"10\">\n";
    Position(700);
    for (const std::string& f : from) In({f}, 700);
    text_ += "</rightPowerRail>\n";
    ++elements_;
  }

  void Network(int n) {
    const std::string s = "_" + std::to_string(n);
    y_ += 100;
    if (n % 10 == 0) {
      text_ +=
          "<comment localId=\"" + Id() + "\" height=\"40\" width=\"600\">\n";
      Position(10);
      text_ += "<content>\n<xhtml:p><![CDATA[Network " + std::to_string(n) +
               ": start, stop and seal.\nSecond line.]]></xhtml:p>\n"
               "</content>\n</comment>\n";
      ++elements_;
      y_ += 50;
    }
    const std::string rail = Rail();
    switch (n % 4) {
      case 0: {
        const std::string start = Element("contact", "Start" + s, 60, {rail});
        y_ += 40;
        const std::string seal = Element("contact", "Motor" + s, 60, {rail});
        y_ -= 40;
        const std::string stop = Element("contact", "Stop" + s, 160,
                                         {start, seal}, " negated=\"true\"");
        RightRail({Element("coil", "Motor" + s, 600, {stop})});
        break;
      }
      case 1: {
        const std::string run = Element("contact", "Run" + s, 60, {rail});
        const std::string timer = Id();
        const std::string preset = Id();
        const std::string elapsed = Id();
        text_ += "<block localId=\"" + timer +
                 "\" typeName=\"TON\" instanceName=\"Timer" + s +
                 "\" height=\"60\" width=\"50\">\n";
        Position(200);
        text_ += "<inputVariables>\n<variable formalParameter=\"IN\">\n";
        In({run}, 200);
        text_ += "</variable>\n<variable formalParameter=\"PT\">\n";
        In({preset}, 200);
        text_ +=
            "</variable>\n</inputVariables>\n<inOutVariables/>\n"
            "<outputVariables>\n<variable formalParameter=\"Q\">\n" +
            Out() + "</variable>\n<variable formalParameter=\"ET\">\n" + Out() +
            "</variable>\n</outputVariables>\n</block>\n";
        text_ += "<inVariable localId=\"" + preset +
                 "\" height=\"30\" width=\"60\">\n";
        Position(120);
        text_ += Out() + "<expression>T#5s</expression>\n</inVariable>\n";
        text_ += "<outVariable localId=\"" + elapsed +
                 "\" height=\"30\" width=\"60\">\n";
        Position(300);
        In({timer + ":ET"}, 300);
        text_ += "<expression>Elapsed" + s + "</expression>\n</outVariable>\n";
        elements_ += 3;
        RightRail({Element("coil", "Done" + s, 600, {timer + ":Q"},
                           " storage=\"set\"")});
        break;
      }
      case 2: {
        const std::string a = Element("contact", "A" + s, 60, {rail});
        y_ += 40;
        const std::string b = Element("contact", "B" + s, 60, {rail});
        const std::string c = Element("contact", "C" + s, 160, {b});
        y_ += 40;
        const std::string d =
            Element("contact", "D" + s, 160, {b}, " negated=\"true\"");
        y_ -= 80;
        RightRail({Element("coil", "Out" + s, 600, {a, c, d})});
        break;
      }
      default: {
        const std::string e =
            Element("contact", "Enable" + s, 60, {rail}, " edge=\"rising\"");
        const std::string q1 = Element("coil", "Lamp" + s, 600, {e});
        y_ += 40;
        const std::string q2 =
            Element("coil", "Horn" + s, 600, {e}, " negated=\"true\"");
        RightRail({q1, q2});
        break;
      }
    }
    y_ += 80;
  }

  std::string text_;
  int id_ = 0;
  int y_ = 0;
  int elements_ = 0;
};

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteExportFiles() {
  ExportFiles& files = Files();
  char pattern[] = "/tmp/rungwise-exports-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temp folder");
  files.directory = pattern;
  files.l5x = (files.directory / "bench.L5X").string();
  files.l5k = (files.directory / "bench.L5K").string();
  WriteFile(files.l5x, L5x());
  WriteFile(files.l5k, L5k());
  files.plcopen = (files.directory / "plc.xml").string();
  files.plcopen_quarter = (files.directory / "quarter.xml").string();
  WriteFile(files.plcopen, PlcOpenProject().Text(kNetworks, &files.elements));
  WriteFile(files.plcopen_quarter,
            PlcOpenProject().Text(kNetworks / 4, &files.quarter_elements));
}

// Reading the file and turning it into the listing that draws it.
void BM_ImportL5x(benchmark::State& state) {
  size_t rungs = 0;
  for (auto _ : state) {
    const exports::Program program = exports::LoadProgram(Files().l5x);
    benchmark::DoNotOptimize(program.bytes.data());
    rungs = 0;
    for (const exports::RoutineOrigin& routine : program.routines) {
      rungs += routine.rungs.size();
    }
  }
  state.counters["rungs"] = static_cast<double>(rungs);
}

// Reading the same file and every token of it, and nothing more.
void BM_ScanL5x(benchmark::State& state) {
  size_t tokens = 0;
  for (auto _ : state) {
    const std::string bytes = ladder::ReadListingFile(Files().l5x);
    QXmlStreamReader xml(QByteArray::fromRawData(
        bytes.data(), static_cast<qsizetype>(bytes.size())));
    tokens = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      ++tokens;
    }
    if (xml.hasError()) state.SkipWithError("the export is broken");
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
}

void BM_ImportL5k(benchmark::State& state) {
  for (auto _ : state) {
    const exports::Program program = exports::LoadProgram(Files().l5k);
    benchmark::DoNotOptimize(program.bytes.data());
  }
}

void ImportPlcOpen(benchmark::State& state, const std::string& path) {
  size_t rungs = 0;
  for (auto _ : state) {
    const exports::Program program = exports::LoadProgram(path);
    benchmark::DoNotOptimize(program.bytes.data());
    rungs = 0;
    for (const exports::RoutineOrigin& routine : program.routines) {
      rungs += routine.rungs.size();
    }
  }
  state.counters["rungs"] = static_cast<double>(rungs);
}

void BM_ImportPlcOpen(benchmark::State& state) {
  ImportPlcOpen(state, Files().plcopen);
}

void BM_ImportPlcOpenQuarter(benchmark::State& state) {
  ImportPlcOpen(state, Files().plcopen_quarter);
}

void BM_ScanPlcOpen(benchmark::State& state) {
  size_t tokens = 0;
  for (auto _ : state) {
    const std::string bytes = ladder::ReadListingFile(Files().plcopen);
    QXmlStreamReader xml(QByteArray::fromRawData(
        bytes.data(), static_cast<qsizetype>(bytes.size())));
    tokens = 0;
    while (!xml.atEnd()) {
      xml.readNext();
      ++tokens;
    }
    if (xml.hasError()) state.SkipWithError("the project is broken");
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
}

BENCHMARK(BM_ImportL5x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanL5x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportL5k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPlcOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanPlcOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPlcOpenQuarter)->Unit(benchmark::kMillisecond);

void PrintPlcOpenSummary(const ResultsReporter& results) {
  const BenchResult* import = results.Find("BM_ImportPlcOpen");
  const BenchResult* scan = results.Find("BM_ScanPlcOpen");
  const BenchResult* quarter = results.Find("BM_ImportPlcOpenQuarter");
  std::printf("\nPLCopen: %d networks of %d elements in %d POUs, %.1f MiB\n",
              kNetworks, Files().elements, kPous,
              std::filesystem::file_size(Files().plcopen) / 1048576.0);
  if (!import || !scan || scan->real_ns <= 0) {
    std::printf("I2 import of the project / bare scan: not measured\n");
    return;
  }
  const double ratio = import->real_ns / scan->real_ns;
  std::printf(
      "I2 import of %d PLCopen networks / bare QXmlStreamReader scan: %.2f "
      "(target <= 3) %s; %.3f ms vs %.3f ms\n",
      kNetworks, ratio, ratio <= 3 ? "met" : "MISSED", import->real_ns / 1e6,
      scan->real_ns / 1e6);
  if (quarter && quarter->real_ns > 0) {
    const double per_element = import->real_ns / Files().elements;
    const double quarter_per_element =
        quarter->real_ns / Files().quarter_elements;
    const double growth = per_element / quarter_per_element;
    std::printf(
        "I3 import time per element at %d networks / at %d: %.2f (linear: "
        "1; target <= 1.3) %s; %.1f ns vs %.1f ns an element\n",
        kNetworks, kNetworks / 4, growth, growth <= 1.3 ? "met" : "MISSED",
        per_element, quarter_per_element);
  }
}

void PrintSummary(const ResultsReporter& results) {
  const BenchResult* import = results.Find("BM_ImportL5x");
  const BenchResult* scan = results.Find("BM_ScanL5x");
  const BenchResult* l5k = results.Find("BM_ImportL5k");
  std::printf(
      "\nExports: %d rungs in %d routines; L5X %.1f MiB, L5K %.1f MiB\n",
      kRungs, kRoutines, std::filesystem::file_size(Files().l5x) / 1048576.0,
      std::filesystem::file_size(Files().l5k) / 1048576.0);
  if (!import || !scan || scan->real_ns <= 0) {
    std::printf("I1 import of the L5X / bare scan: not measured in this run\n");
    return;
  }
  if (l5k) {
    std::printf(
        "Not a target: L5K import of the same program / bare scan of the "
        "L5X: %.2f; %.3f ms\n",
        l5k->real_ns / scan->real_ns, l5k->real_ns / 1e6);
  }
  const double ratio = import->real_ns / scan->real_ns;
  std::printf(
      "I1 import of %d rungs of L5X / bare QXmlStreamReader scan: %.2f "
      "(target <= 3) %s; %.3f ms vs %.3f ms (cpu %.3f ms vs %.3f ms)\n",
      kRungs, ratio, ratio <= 3 ? "met" : "MISSED", import->real_ns / 1e6,
      scan->real_ns / 1e6, import->cpu_ns / 1e6, scan->cpu_ns / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int exit_code = 0;
  try {
    WriteExportFiles();
    ResultsReporter results;
    benchmark::RunSpecifiedBenchmarks(&results);
    std::fflush(stdout);
    PrintSummary(results);
    PrintPlcOpenSummary(results);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "exports_bench: %s\n", error.what());
    exit_code = 1;
  }
  std::error_code ignored;
  if (!Files().directory.empty()) {
    std::filesystem::remove_all(Files().directory, ignored);
  }
  benchmark::Shutdown();
  return exit_code;
}
