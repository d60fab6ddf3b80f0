// Benchmarks of the export readers: the import of a generated L5X export of
// 100,000 rungs against a bare QXmlStreamReader scan of the same file, and,
// for comparison only, the same program as L5K. Both sides of the target read
// the file's bytes first; the summary printed last gives the ratio.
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

#include "bench/results_reporter.h"
#include "exports/program.h"
#include "ladder/listing.h"

namespace {

using rungwise::bench::BenchResult;
using rungwise::bench::ResultsReporter;

constexpr int kRungs = 100000;
constexpr int kRoutines = 10;

struct ExportFiles {
  std::filesystem::path directory;
  std::string l5x;
  std::string l5k;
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

BENCHMARK(BM_ImportL5x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanL5x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportL5k)->Unit(benchmark::kMillisecond);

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
