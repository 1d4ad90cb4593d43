/*
 * Keeps the measured figures by benchmark name and judges the registered goals against them. Goals
 * gather in one shared list, which DORVIK_GOAL fills during static initialisation, before there
 * are any results. PrintGoals later hands the finished Results to each goal's ratio function, so
 * the names in a goal are looked up only then.
 */
#include "bench/goals.h"

#include <algorithm>
#include <cstdio>

namespace bench {

// Figures of equal rank replace the earlier ones whole, counters included. Single 2 s, median 3 s,
// single 4 s leaves 3 s.
void Results::Add(const std::string& name, Figures figures, bool median) {
  if (fromMedian_[name] && !median) return;  // a median outweighs single repetitions
  figures_[name] = std::move(figures);
  fromMedian_[name] = median;
}

std::optional<double> Results::Seconds(const std::string& name) const {
  auto it = figures_.find(name);
  // Zero time counts as not measured, which also keeps TimeRatio from dividing by zero.
  if (it == figures_.end() || it->second.seconds <= 0) return std::nullopt;
  return it->second.seconds;
}

std::optional<double> Results::Counter(const std::string& name, const std::string& counter) const {
  auto it = figures_.find(name);
  if (it == figures_.end()) return std::nullopt;
  auto c = it->second.counters.find(counter);
  if (c == it->second.counters.end()) return std::nullopt;
  return c->second;
}

namespace {

// Built on first use, so static initialisers in other source files can add goals in any order.
std::vector<Goal>& Registry() {
  static std::vector<Goal> goals;
  return goals;
}

// numerator's time over denominator's time
std::function<std::optional<double>(const Results&)> TimeRatio(std::string numerator,
                                                               std::string denominator) {
  return [=](const Results& r) -> std::optional<double> {
    auto a = r.Seconds(numerator), b = r.Seconds(denominator);
    if (!a || !b) return std::nullopt;
    return *a / *b;
  };
}

}  // namespace

Goal SpeedAtLeast(std::string id, std::string title, std::string subject, std::string peer,
                  double bound) {
  // Speed is the inverse of time, so the peer goes on top: peer 6 s, subject 2 s gives 3.
  return {std::move(id), std::move(title), "x the speed", true, bound, TimeRatio(peer, subject)};
}

Goal TimeAtMost(std::string id, std::string title, std::string subject, std::string peer,
                double bound) {
  return {std::move(id), std::move(title), "x the time", false, bound, TimeRatio(subject, peer)};
}

bool AddGoal(Goal goal) {
  Registry().push_back(std::move(goal));
  return true;
}

const std::vector<Goal>& Goals() { return Registry(); }

bool PrintGoals(const Results& results) {
  std::vector<Goal> goals = Registry();
  std::stable_sort(goals.begin(), goals.end(), [](const Goal& a, const Goal& b) {
    // numeric part first, so that goal 10 follows goal 9
    size_t na = std::stoul("0" + a.id.substr(0, a.id.find_first_not_of("0123456789")));
    // The leading "0" lets stoul accept an id without digits; "6b" gives 6.
    size_t nb = std::stoul("0" + b.id.substr(0, b.id.find_first_not_of("0123456789")));
    // Equal numbers fall back to the whole id: "3a", "3a'", "3b".
    return na != nb ? na < nb : a.id < b.id;
  });
  int held = 0;
  std::printf("\nGoals (each a ratio against its peer measured in this run)\n");
  for (const Goal& g : goals) {
    std::optional<double> ratio = g.ratio ? g.ratio(results) : std::nullopt;
    // A goal without a ratio fails, so a filtered run that skips its benchmarks lowers the count.
    bool holds = ratio && (g.atLeast ? *ratio >= g.bound : *ratio <= g.bound);
    held += holds;
    char figure[64];
    if (ratio)
      std::snprintf(figure, sizeof figure, "%.2f%s", *ratio, g.unit.c_str());
    else
      std::snprintf(figure, sizeof figure, "not measured");
    std::printf("  %-5s %-52s %-18s %s %g  %s\n", g.id.c_str(), g.title.c_str(), figure,
                g.atLeast ? "want >=" : "want <=", g.bound, holds ? "holds" : "FAILS");
  }
  std::printf("%d of %zu goals hold\n", held, goals.size());
  return held == static_cast<int>(goals.size());
}

}  // namespace bench
