// The "did you mean" tips of a usage error: Jaro similarity of the typed
// word against every command name.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "cli/similarity.h"

namespace velto::bench {
namespace {

const std::vector<std::string_view> command_names = {"login", "logout", "whoami", "projects", "status",
                                                     "deploy", "logs", "env", "help"};

void tips_for_a_typo(benchmark::State& state) {
  for (auto _ : state) {
    auto tips = cli::similar_names("projcts", command_names);
    benchmark::DoNotOptimize(tips);
  }
}
BENCHMARK(tips_for_a_typo);

void tips_for_an_accented_word(benchmark::State& state) {
  for (auto _ : state) {
    auto tips = cli::similar_names("d\u00e9ploy\u00e9", command_names);
    benchmark::DoNotOptimize(tips);
  }
}
BENCHMARK(tips_for_an_accented_word);

}  // namespace
}  // namespace velto::bench
