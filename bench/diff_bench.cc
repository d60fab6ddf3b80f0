// The cost of comparing two versions of a long program: two programs of
// 100,000 rungs in 100 routines that differ in ten rungs, compared (read,
// matched, reported), against loading both as the viewer loads a program.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/results_reporter.h"
#include "compare/diff.h"
#include "compare/report.h"
#include "compare/version.h"
#include "exports/program.h"
#include "ladder/listing.h"

namespace {

using rungwise::bench::ResultsReporter;

constexpr int kRungs = 100000;
constexpr int kRoutines = 100;

std::filesystem::path& Directory() {
  static auto* const directory = new std::filesystem::path();
  return *directory;
}
std::string OldPath() { return (Directory() / "old.txt").string(); }
std::string NewPath() { return (Directory() / "new.txt").string(); }

// Rung k of a program made from `key`: contacts, sometimes a branch or a
// block, a coil.
std::string MakeRung(std::mt19937& random, int k) {
  std::string rung = "SOR\n";
  const std::string tag = std::to_string(k);
  rung += "XIC I" + tag + "\n";
  if (random() % 3 == 0) {
    rung += "BST\nXIO S" + tag + "\nNXB\nXIC M" + tag + "\nBND\n";
  }
  if (random() % 4 == 0) rung += "TON T" + tag + " 1000 0\n";
  if (random() % 5 == 0) rung += "MOV N" + tag + " D" + tag + "\n";
  rung += "OTE Q" + tag + "\nEOR\n";
  return rung;
}

// The old and the new version: ten rungs differ, four changed, three
// inserted and three deleted, spread over the program.
void WritePrograms() {
  Directory() = std::filesystem::temp_directory_path() /
                ("rungwise-diff-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Directory());
  std::mt19937 random(100000);
  std::string old_text, new_text;
  for (int k = 0; k < kRungs; ++k) {
    if (k % (kRungs / kRoutines) == 0) {
      const std::string remark =
          "//COMM Line" + std::to_string(k / (kRungs / kRoutines)) + "\n";
      old_text += remark;
      new_text += remark;
    }
    const std::string rung = MakeRung(random, k);
    old_text += rung;
    const int edit = k % 10000 == 5000 ? k / 10000 : -1;
    if (edit < 0) {
      new_text += rung;
    } else if (edit < 4) {
      new_text += "SOR\nXIC I" + std::to_string(k) + "\nXIO Stop\nOTE Q" +
                  std::to_string(k) + "\nEOR\n";
    } else if (edit < 7) {
      new_text += "SOR\nXIC Added" + std::to_string(k) + "\nOTE X\nEOR\n";
      new_text += rung;
    }  // else deleted
  }
  old_text += "END\n";
  new_text += "END\n";
  std::ofstream(OldPath(), std::ios::binary) << old_text;
  std::ofstream(NewPath(), std::ios::binary) << new_text;
}

// What the viewer does to load a program (TFrmMain::Load), for both
// versions: the file read, and the listing keeping the bytes read.
void BM_LoadBoth(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& path : {OldPath(), NewPath()}) {
      exports::Program program = exports::LoadProgram(path);
      const ladder::Listing listing = exports::TakeListing(program);
      benchmark::DoNotOptimize(listing.size());
    }
  }
}

// rungwise diff without the printing: both read, compared and reported.
void BM_DiffBoth(benchmark::State& state) {
  size_t changes = 0;
  for (auto _ : state) {
    compare::VersionsRead read = compare::ReadVersions(OldPath(), NewPath());
    const compare::ProgramDiff diff =
        compare::CompareVersions(read.old_read.Get(), read.new_read.Get());
    const std::vector<compare::Change> listed = compare::ListChanges(diff);
    const std::string report = compare::TextReport(listed);
    changes = listed.size();
    benchmark::DoNotOptimize(report.data());
  }
  if (changes != 10) state.SkipWithError("the versions differ in ten rungs");
  state.counters["changes"] = static_cast<double>(changes);
}

BENCHMARK(BM_LoadBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffBoth)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each side allocates and frees blocks of megabytes every iteration. By
  // default glibc maps such blocks afresh or hands freed ones back to the
  // system, and it raises its thresholds for both once it has freed a large
  // mapped block: whether a side paid for touching new pages then depended
  // on what ran before it (loading both took 30 ms alone, 12.5 ms after a
  // diff). Fixed thresholds above these sizes keep the blocks in the heap
  // for reuse, the same for both sides whatever the order.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  WritePrograms();
  ResultsReporter results;
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  const auto* diff = results.Find("BM_DiffBoth");
  const auto* load = results.Find("BM_LoadBoth");
  if (diff && load && load->real_ns > 0) {
    const double ratio = diff->real_ns / load->real_ns;
    std::printf(
        "\nD1 diff of two %d-rung programs differing in ten rungs / loading "
        "both: %.2f (target <= 3) %s; %.3f ms vs %.3f ms\n",
        kRungs, ratio, ratio <= 3 ? "met" : "MISSED", diff->real_ns / 1e6,
        load->real_ns / 1e6);
  }
  std::error_code ignored;
  std::filesystem::remove_all(Directory(), ignored);
  benchmark::Shutdown();
  return 0;
}
