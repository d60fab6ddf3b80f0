#include "bench/results_reporter.h"

#include <unistd.h>

#include <cstdio>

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

std::string Milliseconds(double ns) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.3f ms", ns / 1e6);
  return text;
}

std::string Ratio(double ratio) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f", ratio);
  return text;
}

void PrintTimeTarget(const ResultsReporter& results, std::string_view label,
                     std::string_view measured, std::string_view baseline,
                     std::optional<double> limit, bool measured_by_hand) {
  const BenchResult* a = results.Find(measured);
  const BenchResult* b = results.Find(baseline);
  if (!a || !b || b->real_ns <= 0) {
    std::printf("%.*s: not measured in this run\n",
                static_cast<int>(label.size()), label.data());
    return;
  }
  const double ratio = a->real_ns / b->real_ns;
  char verdict[64];
  if (limit) {
    std::snprintf(verdict, sizeof(verdict), "(target <= %g) %s", *limit,
                  ratio <= *limit ? "met" : "MISSED");
  } else {
    std::snprintf(verdict, sizeof(verdict), "(no target of its own)");
  }
  std::printf("%.*s: %s %s; %s vs %s (cpu %s vs %s)\n",
              static_cast<int>(label.size()), label.data(),
              Ratio(ratio).c_str(), verdict, Milliseconds(a->real_ns).c_str(),
              Milliseconds(b->real_ns).c_str(),
              measured_by_hand ? "not timed" : Milliseconds(a->cpu_ns).c_str(),
              Milliseconds(b->cpu_ns).c_str());
}

}  // namespace rungwise::bench
