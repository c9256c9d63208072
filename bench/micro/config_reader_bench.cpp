#include <benchmark/benchmark.h>

#include <string>

#include "config/config.h"

namespace {

// A file as login writes it, with an API override.
const std::string saved_file = velto::config::format_config(
    velto::config::Config{"https://api.example.test", "vlt_0123456789abcdef0123456789abcdef"});

void config_reader(benchmark::State& state) {
  for (auto _ : state) {
    velto::config::Config config = velto::config::parse_config(saved_file);
    benchmark::DoNotOptimize(config);
  }
}
BENCHMARK(config_reader);

}  // namespace
