// Resolution over a long list shaped like a real account's, as it arrives:
// ids compared as they come, ASCII slugs and names in place, and the rest
// lower-cased only when they may still match. The whole list is read.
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
    api::ProjectChoice choice(wanted);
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

// Every name before it that may still match is lower-cased.
void resolve_by_accented_name(benchmark::State& state) {
  resolve(state, last_name_with(long_list_body(), 0xC0, 0x24F));  // accented Latin
}
BENCHMARK(resolve_by_accented_name)->Unit(benchmark::kMillisecond);

void resolve_by_greek_name_in_capitals(benchmark::State& state) {
  // A name without a final sigma, which the capitals would not give back:
  // the conversion runs over every candidate.
  resolve(state, greek_in_capitals(last_name_with(long_list_body(), 0x370, 0x3FF, 0x3C2, 0x3C2)));
}
BENCHMARK(resolve_by_greek_name_in_capitals)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto::bench
