// The cost of comparing two versions of a long program: two programs of
// 100,000 rungs that differ in ten rungs, compared (read, matched,
// reported), against loading both as the viewer loads a program. D1 has
// them in 100 routines, D1b in one routine of 100,000 rungs, whose changes
// are checked against the edits made.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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
// The programs of D1 (100 routines) and of D1b (one routine).
std::string OldPath(int routines) {
  return (Directory() / ("old" + std::to_string(routines) + ".txt")).string();
}
std::string NewPath(int routines) {
  return (Directory() / ("new" + std::to_string(routines) + ".txt")).string();
}

// A change the diff must report: kind, rung numbers (-1 for none).
struct Expected {
  compare::Kind kind;
  int old_number;
  int new_number;
  friend bool operator==(const Expected&, const Expected&) = default;
};
std::vector<Expected>& ExpectedChanges(int routines) {
  static auto* const changes = new std::map<int, std::vector<Expected>>();
  return (*changes)[routines];
}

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
// inserted and three deleted, spread over the program; what the diff must
// say of them, in order. A plain listing's rungs are numbered through it.
void WritePrograms(int routines) {
  std::mt19937 random(100000);
  std::string old_text, new_text;
  std::vector<Expected>& expected = ExpectedChanges(routines);
  int shift = 0;  // new rung number - old rung number
  for (int k = 0; k < kRungs; ++k) {
    if (k % (kRungs / routines) == 0) {
      const std::string remark =
          "//COMM Line" + std::to_string(k / (kRungs / routines)) + "\n";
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
      expected.push_back({compare::Kind::kChanged, k, k + shift});
    } else if (edit < 7) {
      new_text += "SOR\nXIC Added" + std::to_string(k) + "\nOTE X\nEOR\n";
      new_text += rung;
      expected.push_back({compare::Kind::kAdded, -1, k + shift++});
    } else {
      expected.push_back({compare::Kind::kRemoved, k, -1});
      --shift;
    }
  }
  old_text += "END\n";
  new_text += "END\n";
  std::ofstream(OldPath(routines), std::ios::binary) << old_text;
  std::ofstream(NewPath(routines), std::ios::binary) << new_text;
}

// What the viewer does to load a program (TFrmMain::Load), for both
// versions: the file read, and the listing keeping the bytes read.
void LoadBoth(benchmark::State& state, int routines) {
  for (auto _ : state) {
    for (const std::string& path : {OldPath(routines), NewPath(routines)}) {
      exports::Program program = exports::LoadProgram(path);
      const ladder::Listing listing = exports::TakeListing(program);
      benchmark::DoNotOptimize(listing.size());
    }
  }
}

// rungwise diff without the printing: both read, compared and reported.
void DiffBoth(benchmark::State& state, int routines) {
  std::vector<Expected> found;
  for (auto _ : state) {
    compare::VersionsRead read =
        compare::ReadVersions(OldPath(routines), NewPath(routines));
    const compare::ProgramDiff diff =
        compare::CompareVersions(read.old_read.Get(), read.new_read.Get());
    const std::vector<compare::Change> listed = compare::ListChanges(diff);
    const std::string report = compare::TextReport(listed);
    found.clear();
    for (const compare::Change& change : listed) {
      found.push_back({change.kind, change.old_number.value_or(-1),
                       change.new_number.value_or(-1)});
    }
    benchmark::DoNotOptimize(report.data());
  }
  if (found != ExpectedChanges(routines)) {
    state.SkipWithError("the changes found are not the edits made");
  }
  state.counters["changes"] = static_cast<double>(found.size());
}

void BM_LoadBoth(benchmark::State& state) { LoadBoth(state, 100); }
void BM_DiffBoth(benchmark::State& state) { DiffBoth(state, 100); }
void BM_LoadBothOneRoutine(benchmark::State& state) { LoadBoth(state, 1); }
void BM_DiffBothOneRoutine(benchmark::State& state) { DiffBoth(state, 1); }

BENCHMARK(BM_LoadBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBothOneRoutine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffBothOneRoutine)->Unit(benchmark::kMillisecond);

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
  Directory() = std::filesystem::temp_directory_path() /
                ("rungwise-diff-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Directory());
  WritePrograms(100);
  WritePrograms(1);
  ResultsReporter results;
  benchmark::RunSpecifiedBenchmarks(&results);
  std::fflush(stdout);
  for (const auto& [routines, name] :
       {std::pair{100, "D1"}, std::pair{1, "D1b"}}) {
    const std::string suffix = routines == 1 ? "OneRoutine" : "";
    const auto* diff = results.Find("BM_DiffBoth" + suffix);
    const auto* load = results.Find("BM_LoadBoth" + suffix);
    if (diff && load && load->real_ns > 0) {
      const double ratio = diff->real_ns / load->real_ns;
      const std::string verdict =
          routines == 100
              ? std::string("(target <= 3) ") + (ratio <= 3 ? "met" : "MISSED")
              : std::string("(no target of its own; the changes checked)");
      std::printf(
          "%s%s diff of two %d-rung programs in %d routine%s differing in ten "
          "rungs / loading both: %.2f %s; %.3f ms vs %.3f ms\n",
          routines == 100 ? "\n" : "", name, kRungs, routines,
          routines == 1 ? "" : "s", ratio, verdict.c_str(), diff->real_ns / 1e6,
          load->real_ns / 1e6);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(Directory(), ignored);
  benchmark::Shutdown();
  return 0;
}
