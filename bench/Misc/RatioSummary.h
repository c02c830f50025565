#pragma once

// A console reporter that also keeps the time of every benchmark run, so that a
// benchmark program can end with a summary of ratios between its own code and
// a peer. With --benchmark_repetitions=N the median of the repetitions stands
// for a benchmark: the reported "median" aggregate when aggregates are shown
// (also with --benchmark_report_aggregates_only), else the median of the runs.
// The machine is usually shared, so run with repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

class RatioSummary : public benchmark::ConsoleReporter {
 public:
  // The key of a run: its function name, its arguments and, for threaded runs,
  // "/threads:N" (as in "BM_Small_Malloc/threads:4").
  static std::string KeyOf(const Run& run) {
    std::string key = run.run_name.function_name;
    if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
    if (!run.run_name.threads.empty()) key += "/" + run.run_name.threads;
    return key;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      repetitions_ = std::max(repetitions_, static_cast<int>(run.repetitions));
      if (run.error_occurred) continue;
      const double nanoseconds = run.GetAdjustedRealTime() * NanosecondsPer(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[KeyOf(run)] = nanoseconds;
      } else {
        runs_[KeyOf(run)].push_back(nanoseconds);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Real time per iteration in nanoseconds; 0 when the benchmark did not run.
  double TimeOf(const std::string& key) const {
    if (auto it = medians_.find(key); it != medians_.end()) return it->second;
    auto it = runs_.find(key);
    if (it == runs_.end() || it->second.empty()) return 0;
    std::vector<double> times = it->second;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  // Prints "label: a / b = r" (time of a over time of b: above 1 means a is
  // slower), or says which side is missing.
  void PrintRatio(const std::string& label, const std::string& a, const std::string& b) const {
    const double ta = TimeOf(a);
    const double tb = TimeOf(b);
    if (ta <= 0 || tb <= 0) {
      std::printf("  %-64s  n/a (%s did not run)\n", label.c_str(), ta <= 0 ? a.c_str() : b.c_str());
      return;
    }
    std::printf("  %-64s %6.2f\n", label.c_str(), ta / tb);
  }

  void PrintHeading(const char* text) const {
    const int repetitions = Repetitions();
    std::printf("\n%s (time ratios, medians of %d repetition%s; above 1 = slower)\n", text, repetitions,
                repetitions == 1 ? "" : "s");
  }

 private:
  static double NanosecondsPer(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kSecond:
        return 1e9;
    }
    return 1;
  }

  int Repetitions() const { return repetitions_; }

  int repetitions_ = 1;
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> runs_;
};

}  // namespace BenchSupport
