// The cost of checking a long export as a pipeline does: a generated L5K
// project of 50,000 rungs (C1: SARIF against the text format; C2: NEW
// against a baseline OLD against one check of NEW), and the peak heap of
// each against the size of the files it reads (C3).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "bench/heap_peak.h"
#include "bench/results_reporter.h"
#include "cli/check_findings.h"
#include "cli/check_settings.h"
#include "cli/sarif_log.h"
#include "exports/program.h"

namespace {

using rungwise::bench::ResultsReporter;

constexpr int kRungs = 50000;
constexpr int kRoutines = 50;

std::filesystem::path& Directory() {
  static auto* const directory = new std::filesystem::path();
  return *directory;
}
QString OldPath() {
  return QString::fromStdString((Directory() / "old.L5K").string());
}
QString NewPath() {
  return QString::fromStdString((Directory() / "new.L5K").string());
}

// Rung k of routine r: contacts, a branch now and then, a timer, a coil;
// every 97th drives a coil again and every 89th latches a bit nothing
// unlatches, so that there is something to report.
std::string Rung(std::mt19937& random, int r, int k) {
  const std::string n = std::to_string(r) + "_" + std::to_string(k);
  std::string rung = "\t\t\tN: XIC(Input_" + n + ")";
  if (random() % 4 == 0) {
    rung += "[XIO(Stop_" + n + "),XIC(Seal_" + n + ")]";
  }
  if (random() % 5 == 0) {
    rung += "TON(Timer_" + n + ",5000,0)XIC(Timer_" + n + ".DN)";
  }
  if (k % 97 == 96) {
    rung += "OTE(Output_" + std::to_string(r) + "_" + std::to_string(k - 1) +
            ");\n";
  } else if (k % 89 == 88) {
    rung += "OTL(Latched_" + n + ");\n";
  } else {
    rung += "OTE(Output_" + n + ");\n";
  }
  return rung;
}

// The project; `changed` moves routine 0's first rung to its end and adds
// a coil driven twice in routine 1.
std::string Project(bool changed) {
  std::mt19937 random(7);
  std::string text = "CONTROLLER Plant (ProcessorType := \"1756-L83E\")\n";
  text += "\tPROGRAM MainProgram (MainRoutineName := \"R0\")\n";
  for (int r = 0; r < kRoutines; ++r) {
    text += "\t\tROUTINE R" + std::to_string(r) + "\n";
    std::string first;
    for (int k = 0; k < kRungs / kRoutines; ++k) {
      std::string rung = Rung(random, r, k);
      if (changed && r == 0 && k == 0) {
        first = std::move(rung);
        continue;
      }
      text += rung;
    }
    text += first;
    if (r == 0) {
      for (int c = 1; c < kRoutines; ++c) {
        text += "\t\t\tN: JSR(R" + std::to_string(c) + ",0);\n";
      }
    }
    if (changed && r == 1) text += "\t\t\tN: XIC(Test)OTE(Output_1_5);\n";
    text += "\t\tEND_ROUTINE\n";
  }
  text += "\tEND_PROGRAM\nEND_CONTROLLER\n";
  return text;
}

void Write(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

size_t Size(const QString& path) {
  return std::filesystem::file_size(path.toStdString());
}

std::string Text(const std::vector<cli::CheckFinding>& findings) {
  std::string text;
  for (const cli::CheckFinding& f : findings) {
    if (!f.suppressed) text += cli::TextLine(f);
  }
  return text;
}

void BM_CheckText(benchmark::State& state) {
  const cli::RuleSettings settings;
  for (auto _ : state) {
    const cli::CheckedFile checked = cli::CheckFile(NewPath(), settings);
    benchmark::DoNotOptimize(Text(checked.findings));
  }
}

void BM_CheckSarif(benchmark::State& state) {
  const cli::RuleSettings settings;
  for (auto _ : state) {
    const cli::CheckedFile checked = cli::CheckFile(NewPath(), settings);
    benchmark::DoNotOptimize(cli::SarifLog(checked.findings, {}, settings));
  }
}

void BM_CheckBaseline(benchmark::State& state) {
  const cli::RuleSettings settings;
  size_t left = 0;
  for (auto _ : state) {
    std::map<std::string, int> known =
        cli::KnownFindings(cli::CheckFile(OldPath(), settings).findings);
    cli::CheckedFile checked = cli::CheckFile(NewPath(), settings);
    std::vector<cli::CheckFinding> found;
    for (cli::CheckFinding& f : checked.findings) {
      if (!cli::TakeKnown(f, &known)) found.push_back(std::move(f));
    }
    left = found.size();
    benchmark::DoNotOptimize(Text(found));
  }
  // The one coil driven twice that NEW adds.
  state.counters["new findings"] = static_cast<double>(left);
}

// Peak heap of a SARIF check and of a check against a baseline, over the
// bytes of the files each reads.
void BM_CheckMemory(benchmark::State& state) {
  const cli::RuleSettings settings;
  double sarif = 0;
  double baseline = 0;
  for (auto _ : state) {
    const size_t base = rungwise::bench::HeapLive();
    rungwise::bench::ResetHeapPeak();
    {
      const cli::CheckedFile checked = cli::CheckFile(NewPath(), settings);
      benchmark::DoNotOptimize(cli::SarifLog(checked.findings, {}, settings));
    }
    sarif = static_cast<double>(rungwise::bench::HeapPeak() - base) /
            static_cast<double>(Size(NewPath()));
    rungwise::bench::ResetHeapPeak();
    {
      std::map<std::string, int> known =
          cli::KnownFindings(cli::CheckFile(OldPath(), settings).findings);
      const cli::CheckedFile checked = cli::CheckFile(NewPath(), settings);
      benchmark::DoNotOptimize(checked.findings.size() + known.size());
    }
    baseline = static_cast<double>(rungwise::bench::HeapPeak() - base) /
               static_cast<double>(Size(OldPath()) + Size(NewPath()));
  }
  // What reading alone holds at its peak, the part of the above that is
  // the reader's.
  rungwise::bench::ResetHeapPeak();
  {
    const exports::Program program =
        exports::LoadProgram(NewPath().toStdString());
    benchmark::DoNotOptimize(program.bytes.size());
  }
  state.counters["reading peak / file"] =
      static_cast<double>(rungwise::bench::HeapPeak() -
                          rungwise::bench::HeapLive()) /
      static_cast<double>(Size(NewPath()));
  state.counters["sarif peak / file"] = sarif;
  state.counters["baseline peak / files"] = baseline;
}

BENCHMARK(BM_CheckText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckSarif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // As in the diff's benchmark: blocks of megabytes stay in the heap for
  // reuse, whatever ran before.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Directory() = std::filesystem::temp_directory_path() /
                ("rungwise-check-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Directory());
  Write(OldPath(), Project(false));
  Write(NewPath(), Project(true));
  ResultsReporter results;
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  std::printf("\n");
  rungwise::bench::PrintTimeTarget(
      results, "C1 check --format sarif / --format text, 50,000-rung export",
      "BM_CheckSarif", "BM_CheckText", 2.0);
  rungwise::bench::PrintTimeTarget(
      results, "C2 check NEW --baseline OLD / one check of NEW",
      "BM_CheckBaseline", "BM_CheckText", 3.0);
  if (const auto* memory = results.Find("BM_CheckMemory")) {
    for (const char* counter : {"sarif peak / file", "baseline peak / files",
                                "reading peak / file"}) {
      const auto value = memory->counters.find(counter);
      if (value == memory->counters.end()) continue;
      if (std::string_view(counter).starts_with("reading")) {
        std::printf("C3's part: %s: %.2f\n", counter, value->second);
        continue;
      }
      std::printf("C3 %s: %.2f (target <= 3) %s\n", counter, value->second,
                  value->second <= 3 ? "met" : "MISSED");
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(Directory(), ignored);
  benchmark::Shutdown();
  return 0;
}
