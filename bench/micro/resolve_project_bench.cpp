// Resolution over a long list as it arrives: ids compared as they come,
// ASCII slugs and names in place, and the rest waiting for the Unicode
// library. The wanted project is the last, so the whole list is read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "text/json_push_parser.h"
#include "api/project_choice.h"
#include "sample_list.h"

namespace velto::bench {
namespace {

constexpr std::size_t project_count = 100'000;

const std::string& long_list_body() {
  static const std::string body = project_list_body(project_count);
  return body;
}

void resolve(benchmark::State& state, const std::string& wanted) {
  const std::string& body = long_list_body();
  for (auto _ : state) {
    ProjectChoice choice(wanted);
    text::JsonPushParser parser(choice);
    parser.feed(body);
    if (!parser.finish() || !choice.take()) state.SkipWithError("nothing found");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void resolve_by_id(benchmark::State& state) { resolve(state, "prj_gen100000"); }
BENCHMARK(resolve_by_id)->Unit(benchmark::kMillisecond);

// Names of other scripts wait while the slugs are compared, and are never
// lower-cased once the slug matches.
void resolve_by_slug_in_capitals(benchmark::State& state) { resolve(state, "LOAD-TEST-100000"); }
BENCHMARK(resolve_by_slug_in_capitals)->Unit(benchmark::kMillisecond);

// Every name before it is lower-cased, most of them through the library.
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
