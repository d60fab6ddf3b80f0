#include "bench/results_reporter.h"

#include <unistd.h>

namespace rungwise::bench {
namespace {

double Nanoseconds(double time, benchmark::TimeUnit unit) {
  return time * 1e9 / benchmark::GetTimeUnitMultiplier(unit);
}

}  // namespace

ResultsReporter::ResultsReporter()
    : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular
                                                       : OO_Tabular) {}

void ResultsReporter::ReportRuns(const std::vector<Run>& runs) {
  benchmark::ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median =
        run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    const std::string& name = run.run_name.function_name;
    // Repetitions: the first iteration run stands until the median comes.
    if (!median && run.repetition_index > 0 && results_.count(name)) continue;
    BenchResult& result = results_[name];
    result.real_ns = Nanoseconds(run.GetAdjustedRealTime(), run.time_unit);
    result.cpu_ns = Nanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
    result.iterations = run.iterations;
    result.counters.clear();
    for (const auto& [counter, value] : run.counters) {
      result.counters[counter] = value.value;
    }
  }
}

const BenchResult* ResultsReporter::Find(std::string_view name) const {
  const auto it = results_.find(name);
  return it == results_.end() ? nullptr : &it->second;
}

}  // namespace rungwise::bench
