// A console reporter that also keeps every benchmark's result, so that the
// run can end with ratios between benchmarks measured in it.
#ifndef BENCH_RESULTS_REPORTER_H_
#define BENCH_RESULTS_REPORTER_H_

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <map>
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

}  // namespace rungwise::bench

#endif  // BENCH_RESULTS_REPORTER_H_
