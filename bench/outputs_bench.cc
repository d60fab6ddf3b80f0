// What the tool's outputs cost on the largest inputs of their kind: a PDF of
// a rung whose comment runs over thousands of pages (time, against one a
// quarter as long: linear is 4), and the memory the real `rungwise` holds
// for `report` on one very wide rung and for `xref --format json` on a big
// export (its peak resident set against the file's size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/results_reporter.h"
#include "exports/program.h"
#include "ladder/listing.h"
#include "raster/font_map.h"
#include "raster/page_printer.h"

namespace {

using rungwise::bench::ResultsReporter;

std::filesystem::path& Directory() {
  static auto* const directory = new std::filesystem::path();
  return *directory;
}
std::string PathOf(const std::string& name) {
  return (Directory() / name).string();
}

// An L5K routine of one rung whose comment has `lines` lines.
std::string TallComment(int lines) {
  std::string text =
      "IE_VER := 2.25;\nCONTROLLER Plant (ProcessorType := \"1756-L83E\")\n"
      "\tPROGRAM Main (MAIN := \"Notes\")\n\t\tROUTINE Notes \n\t\t\tRC: \"";
  for (int k = 0; k < lines; ++k) {
    if (k > 0) text += "$N";
    text += "Step " + std::to_string(k) + " of the procedure";
  }
  return text +
         "\";\n\t\t\tN: XIC(Start)OTE(Run);\n\t\tEND_ROUTINE\n\tEND_PROGRAM\n"
         "END_CONTROLLER\n";
}

// The PDF of the whole diagram, as rungwise render -o OUT.pdf makes it.
void PdfOfTallComment(benchmark::State& state, int lines) {
  exports::Program program =
      exports::ReadProgram(TallComment(lines), "notes.L5K");
  const ladder::Listing listing = exports::TakeListing(program);
  int pages = 0;
  for (auto _ : state) {
    QByteArray pdf;
    const raster::PrintResult result = raster::PrintDiagramToPdf(
        listing, "notes.L5K",
        [](QPdfWriter& writer) {
          writer.setPageLayout(raster::StandardPageLayout());
        },
        &pdf);
    pages = result.pages;
    benchmark::DoNotOptimize(pdf.data());
  }
  state.counters["pages"] = pages;
}
void BM_PdfComment20000(benchmark::State& state) {
  PdfOfTallComment(state, 20000);
}
void BM_PdfComment80000(benchmark::State& state) {
  PdfOfTallComment(state, 80000);
}
BENCHMARK(BM_PdfComment20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfComment80000)->Unit(benchmark::kMillisecond);

// The most resident memory of the real tool run with `arguments`, its
// output thrown away, in bytes; 0 when it could not be run or failed.
size_t PeakOfRun(const std::vector<std::string>& arguments) {
  std::fflush(stdout);  // else the child writes what is buffered once more
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char*> argv;
    static std::string binary = RUNGWISE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > 1) {
    return 0;
  }
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One rung of 5,000,000 contacts, as `report` was given it.
void WriteWideRung() {
  std::string text = "SOR\n";
  for (int k = 0; k < 5000000; ++k) text += "XIC C" + std::to_string(k) + "\n";
  WriteFile(PathOf("wide.txt"), text + "OTE Done\nEOR\nEND\n");
}

// An export of 20 programs of 8,000 rungs, each of contacts, a branch, a
// timer, a move and a coil (about 18 MB).
void WriteBigExport() {
  std::mt19937 random(5);
  std::string text =
      "IE_VER := 2.25;\nCONTROLLER Plant (ProcessorType := \"1756-L83E\")\n";
  for (int p = 0; p < 20; ++p) {
    text += "\tPROGRAM P" + std::to_string(p) + " (MAIN := \"Main\")\n";
    text += "\t\tROUTINE Main \n";
    for (int k = 0; k < 8000; ++k) {
      const std::string a = std::to_string(random() % 5000);
      const std::string b = std::to_string(random() % 5000);
      text += "\t\t\tN: XIC(In_" + a + ".Run)[XIO(Stop_" + b + "),XIC(Seal_" +
              std::to_string(k % 300) + ")]TON(Timer_" + a +
              ",1000,0)MOV(Speed_" + a + ",Out_" + b + ")OTE(Motor_" +
              std::to_string(k) + ");\n";
    }
    text += "\t\tEND_ROUTINE\n\tEND_PROGRAM\n";
  }
  WriteFile(PathOf("big.L5K"), text + "END_CONTROLLER\n");
}

struct MemoryFigure {
  const char* label;
  std::vector<std::string> arguments;
  std::string file;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QGuiApplication app(qt_argc, qt_argv);
  raster::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Directory() = std::filesystem::temp_directory_path() /
                ("rungwise-outputs-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Directory());
  ResultsReporter results;
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  std::printf("\n");
  rungwise::bench::PrintTimeTarget(
      results,
      "O1 PDF of a rung with an 80,000-line comment / with a 20,000-line "
      "one (linear is 4)",
      "BM_PdfComment80000", "BM_PdfComment20000", 5);

  // Memory: the real tool, once each, by its peak resident set.
  WriteWideRung();
  WriteBigExport();
  const MemoryFigure figures[] = {
      {"M3 rungwise report on one rung of 5,000,000 contacts",
       {"report", PathOf("wide.txt")},
       PathOf("wide.txt")},
      {"M4 rungwise xref --format json on an export of 160,000 rungs",
       {"xref", PathOf("big.L5K"), "--format", "json"},
       PathOf("big.L5K")},
      {"M4 the same, --format text",
       {"xref", PathOf("big.L5K")},
       PathOf("big.L5K")},
  };
  for (const MemoryFigure& figure : figures) {
    const size_t peak = PeakOfRun(figure.arguments);
    const double size =
        static_cast<double>(std::filesystem::file_size(figure.file));
    if (peak == 0) {
      std::printf("%s: the tool failed\n", figure.label);
      continue;
    }
    const double ratio = static_cast<double>(peak) / size;
    std::printf(
        "%s: peak resident set / file size: %.2f (target <= 3) %s; %.1f MB "
        "vs %.1f MB\n",
        figure.label, ratio, ratio <= 3 ? "met" : "MISSED", peak / 1e6,
        size / 1e6);
  }
  std::error_code ignored;
  std::filesystem::remove_all(Directory(), ignored);
  benchmark::Shutdown();
  return 0;
}
