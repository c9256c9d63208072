// The project list: read as one tree, read as it arrives, and laid out.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "text/json_push_parser.h"
#include "commands/project_list_reader.h"
#include "commands/project_table.h"
#include "sample_list.h"
#include "support/project_reference.h"

namespace velto::bench {
namespace {

// Pieces of the size libcurl hands over.
constexpr std::size_t piece_size = 16 * 1024;

// A listener that does nothing but count, so the time push_parse reports is almost wholly the
// parser's own. The count gives each event an effect that the benchmark can read at the end.
class CountEvents final : public text::JsonEvents {
 public:
  void begin_array() override { ++count; }
  void end_array() override { ++count; }
  void begin_object() override { ++count; }
  void end_object() override { ++count; }
  // Returning true accepts every member, so no part of the document is refused.
  bool member_name(std::string_view) override {
    ++count;
    return true;
  }
  void string_value(std::string_view) override { ++count; }
  void number_value(std::string_view) override { ++count; }
  void literal_value(text::JsonLiteral) override { ++count; }
  std::size_t count = 0;
};

// Call it after the timed loop: iterations() is then the number of passes made, so 10 passes over
// a 2,000,000-byte body report 20,000,000 bytes.
void set_bytes(benchmark::State& state, const std::string& body) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void tree_parse(benchmark::State& state) {
  // Made before the loop, where the clock is not yet running. The library may call this function
  // several times for one argument while it looks for an iteration count; project_list_body then
  // answers from its cache.
  const std::string body = project_list_body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    api::Json list = api::parse_json_document(body);
    benchmark::DoNotOptimize(list);
  }
  set_bytes(state, body);
}
BENCHMARK(tree_parse)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The JSON library's own parser, which parse_json_document used to be.
void library_tree_parse(benchmark::State& state) {
  const std::string body = project_list_body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // The null pointer means no callback, and false turns exceptions off: malformed text would
    // give a discarded value instead of a throw.
    api::Json list = api::Json::parse(body, nullptr, false);
    benchmark::DoNotOptimize(list);
  }
  set_bytes(state, body);
}
BENCHMARK(library_tree_parse)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void push_parse(benchmark::State& state) {
  const std::string body = project_list_body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    CountEvents events;
    // The parser reports to `events` through every feed, so the listener is declared first and
    // outlives it. Both are new in each pass because finish() ends a document.
    text::JsonPushParser parser(events);
    for (std::size_t at = 0; at < body.size(); at += piece_size) {
      // substr stops at the end of the body, so the last piece may be short: 40,000 bytes go in as
      // 16,384, 16,384 and 7,232.
      parser.feed(std::string_view(body).substr(at, piece_size));
    }
    benchmark::DoNotOptimize(parser.finish());
    benchmark::DoNotOptimize(events.count);
  }
  set_bytes(state, body);
}
BENCHMARK(push_parse)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The table from a list already parsed into a tree.
void table_from_tree(benchmark::State& state) {
  // Parsed once outside the loop, so only the formatting is timed.
  const api::Json list = api::parse_json_document(project_list_body(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    std::string table = test::format_project_list(list);
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(table_from_tree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// What `projects` does with the body: parse it as it arrives into the table.
void table_from_pieces(benchmark::State& state) {
  const std::string body = project_list_body(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    commands::ProjectListReader reader;
    text::JsonPushParser parser(reader);
    for (std::size_t at = 0; at < body.size(); at += piece_size) {
      parser.feed(std::string_view(body).substr(at, piece_size));
    }
    benchmark::DoNotOptimize(parser.finish());
    std::size_t written = 0;
    // The sink only adds up lengths, so the cost of storing or printing the table stays out of the
    // figure.
    reader.write_table([&written](std::string_view piece) { written += piece.size(); });
    benchmark::DoNotOptimize(written);
  }
  set_bytes(state, body);
}
BENCHMARK(table_from_pieces)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The table alone, laid out from rows already held: what `projects` does
// after the last byte of the list.
void table_layout(benchmark::State& state) {
  const std::string body = project_list_body(static_cast<std::size_t>(state.range(0)));
  commands::ProjectListReader reader;
  text::JsonPushParser parser(reader);
  parser.feed(body);
  // After SkipWithError the loop below makes no passes, and the run is reported as an error rather
  // than as a fast layout of nothing.
  if (!parser.finish()) state.SkipWithError("the sample list did not parse");
  for (auto _ : state) {
    std::size_t written = 0;
    // Every pass lays out the same reader again, so this benchmark depends on write_table leaving
    // the rows in place.
    reader.write_table([&written](std::string_view piece) { written += piece.size(); });
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(table_layout)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velto::bench
