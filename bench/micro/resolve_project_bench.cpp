// Resolution over a long list: the id pass, then slug and name compared in
// lower case. The wanted project is the last, so every pass runs in full.
#include <benchmark/benchmark.h>

#include <string>

#include "api/json.h"
#include "api/project.h"
#include "sample_list.h"

namespace velto::bench {
namespace {

constexpr std::size_t project_count = 100'000;

const Json& long_list() {
  static const Json list = parse_json_document(project_list_body(project_count));
  return list;
}

void resolve(benchmark::State& state, const std::string& wanted) {
  const Json& list = long_list();
  for (auto _ : state) {
    const Json* found = find_project(list, wanted);
    if (found == nullptr) state.SkipWithError("nothing found");
    benchmark::DoNotOptimize(found);
  }
}

void resolve_by_id(benchmark::State& state) { resolve(state, "prj_gen100000"); }
BENCHMARK(resolve_by_id)->Unit(benchmark::kMillisecond);

void resolve_by_slug_in_capitals(benchmark::State& state) { resolve(state, "LOAD-TEST-100000"); }
BENCHMARK(resolve_by_slug_in_capitals)->Unit(benchmark::kMillisecond);

// Every slug and every name before it is lower-cased, most of them not ASCII.
void resolve_by_accented_name(benchmark::State& state) {
  std::string name = project_name(project_count - 1);  // "テスト 100000"
  resolve(state, name);
}
BENCHMARK(resolve_by_accented_name)->Unit(benchmark::kMillisecond);

void resolve_by_greek_name_in_capitals(benchmark::State& state) {
  // "ΔΟΚΙΜΉ 099999": the final capital sigma rule does not apply, but the
  // conversion runs over every candidate.
  resolve(state, "\u0394\u039f\u039a\u0399\u039c\u0389 099999");
}
BENCHMARK(resolve_by_greek_name_in_capitals)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto::bench
