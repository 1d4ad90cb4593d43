// Goals of the benchmark run: each compares one benchmark with its peer,
// measured side by side in the same run, as a ratio with a bound.
//
// A bench file registers its goals next to its benchmarks:
//   DORVIK_GOAL(SpeedAtLeast("1", "DecodeLzss vs a plain decoder", "BM_X/ours", "BM_X/plain", 2));
// and the harness (main.cpp) prints every goal after the benchmarks have run.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// What the benchmarks measured, by name: the function name (as registered,
// e.g. "BM_Decode/lzss") and its arguments ("BM_Fill/1024"), without the
// repetition and time-type suffixes. With repetitions, the median counts.
class Results {
 public:
  struct Figures {
    double seconds = 0;  // per iteration: CPU time, or real time for UseRealTime/UseManualTime
    std::map<std::string, double> counters;
  };
  void Add(const std::string& name, Figures figures, bool median);
  std::optional<double> Seconds(const std::string& name) const;
  std::optional<double> Counter(const std::string& name, const std::string& counter) const;

 private:
  std::map<std::string, Figures> figures_;
  std::map<std::string, bool> fromMedian_;
};

struct Goal {
  std::string id;     // orders the table: the goal's number, with a suffix for variants
  std::string title;  // what is compared with what
  std::string unit;   // how the ratio reads: "x the speed of", "x the time of", ...
  bool atLeast;       // the ratio must be at least `bound` (else at most)
  double bound;
  std::function<std::optional<double>(const Results&)> ratio;  // empty: not measured
};

// The subject's speed over the peer's: peer time / subject time >= bound.
Goal SpeedAtLeast(std::string id, std::string title, std::string subject, std::string peer,
                  double bound);
// The subject's time over the peer's: subject time / peer time <= bound.
Goal TimeAtMost(std::string id, std::string title, std::string subject, std::string peer,
                double bound);

bool AddGoal(Goal goal);
const std::vector<Goal>& Goals();

// Prints the goal table and "N of M goals hold"; returns N == M.
bool PrintGoals(const Results& results);

}  // namespace bench

#define DORVIK_GOAL_JOIN2(a, b) a##b
#define DORVIK_GOAL_JOIN(a, b) DORVIK_GOAL_JOIN2(a, b)
#define DORVIK_GOAL(...) \
  static const bool DORVIK_GOAL_JOIN(goal_registered_, __LINE__) = ::bench::AddGoal(__VA_ARGS__)
