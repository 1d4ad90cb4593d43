// Message boxes opened one inside another, as failing requests raise them
// while the box of the last one is still open: 800 against 100 nested. Each
// box costs at most a pass over the windows, so eight times the boxes may take
// at most 32 times as long (where every box looked at every window below it
// for every window, it took about 300 times as long).
#include <benchmark/benchmark.h>

#include "bench/goals.h"
#include "windows.h"
#include "win16/run.h"

namespace {

int g_open = 0;
int g_wanted = 0;

// Inside the innermost box: another box, until there are enough; then every
// box is answered, innermost first.
bool OpenAnotherBox() {
  if (g_open == g_wanted) {
    run::SetAnswerPolicy(run::AnswerPolicy::Ok);
    return true;
  }
  ++g_open;
  MessageBox(0, "The file is not there.", "Dorvik", MB_OK | MB_ICONEXCLAMATION);
  return true;
}

void BM_NestedMessageBoxes(benchmark::State& state) {
  run::Start(run::Settings{});
  run::SetIdleHandler(OpenAnotherBox);
  for (auto _ : state) {
    run::SetAnswerPolicy(run::AnswerPolicy::Manual);
    g_open = 0;
    g_wanted = static_cast<int>(state.range(0));
    OpenAnotherBox();
  }
  run::Finish();
}
BENCHMARK(BM_NestedMessageBoxes)->Arg(100)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

DORVIK_GOAL(bench::TimeAtMost("16", "800 nested message boxes vs 100", "BM_NestedMessageBoxes/800",
                              "BM_NestedMessageBoxes/100", 32));
