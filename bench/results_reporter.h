// A console reporter that also keeps every benchmark's result, so that the
// run can end with ratios between benchmarks measured in it.
#ifndef BENCH_RESULTS_REPORTER_H_
#define BENCH_RESULTS_REPORTER_H_

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rungwise::bench {

struct BenchResult {
  double real_ns = 0;  // per iteration
  double cpu_ns = 0;
  int64_t iterations = 0;
  std::map<std::string, double> counters;
};

class ResultsReporter : public benchmark::ConsoleReporter {
 public:
  ResultsReporter();

  void ReportRuns(const std::vector<Run>& runs) override;

  // The result of the benchmark function `name`: its median when the run
  // has repetitions, else its only run. Null when it did not run.
  const BenchResult* Find(std::string_view name) const;

 private:
  std::map<std::string, BenchResult, std::less<>> results_;
};

// A time in milliseconds, "1.234 ms", and a ratio, "1.23".
std::string Milliseconds(double ns);
std::string Ratio(double ratio);

// One summary line: the ratio of the real times of `measured` and
// `baseline` against `limit` (none: a part of a target, told without one),
// then both times. `measured_by_hand`: the measured side times only part of
// each iteration itself, so its CPU time, which counts the rest, is not
// shown.
void PrintTimeTarget(const ResultsReporter& results, std::string_view label,
                     std::string_view measured, std::string_view baseline,
                     std::optional<double> limit,
                     bool measured_by_hand = false);

}  // namespace rungwise::bench

#endif  // BENCH_RESULTS_REPORTER_H_
