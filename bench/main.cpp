// The benchmark program: runs every benchmark, shows them as usual, then
// prints the goal table built from the same run.
#include <benchmark/benchmark.h>

#include "bench/goals.h"

namespace {

// The console report, keeping each run's figures for the goals.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  explicit GoalReporter(bench::Results* results) : results_(results) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate;
      if (median && run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      bench::Results::Figures figures;
      // The benchmark's own measure: CPU time, which other work on the machine
      // does not stretch, or real (or manual) time where the benchmark asks
      // for it. An aggregate holds the statistic of the repetitions' totals,
      // each of the same number of iterations.
      bool real = !run.run_name.time_type.empty();
      double total = real ? run.real_accumulated_time : run.cpu_accumulated_time;
      if (run.iterations) figures.seconds = total / run.iterations;
      for (const auto& [key, counter] : run.counters) figures.counters[key] = counter.value;
      results_->Add(name, figures, median);
    }
  }

 private:
  bench::Results* results_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::Results results;
  GoalReporter reporter(&results);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  bench::PrintGoals(results);
  return 0;
}
