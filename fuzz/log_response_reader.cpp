// What `logs` reads from a response as it arrives, against what its parsed
// document says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/json.h"
#include "commands/log_response_reader.h"
#include "commands/log_window.h"
#include "fuzz_check.h"
#include "support/json_trace.h"
#include "support/log_reference.h"

namespace velto::fuzz {

using commands::LogResponse;
using commands::LogResponseReader;
namespace {

LogResponse streamed(std::string_view body, std::size_t piece_size, std::size_t window) {
  LogResponseReader reader(window);
  if (!test::feed_in_pieces_of(reader, body, piece_size)) return {};
  return reader.take();
}

using test::describe;
using test::read_from_tree;

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  std::size_t piece_size = data[0] % 16 + 1;
  // A small window, so that long lists go round the ring of the lines kept.
  std::size_t window = data[0] / 16 + 1;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string expected = fuzz::describe(fuzz::read_from_tree(api::parse_json_document(body), window));
  fuzz::check(fuzz::describe(fuzz::streamed(body, body.size() + 1, window)) == expected,
              "the whole response reads otherwise");
  fuzz::check(fuzz::describe(fuzz::streamed(body, piece_size, window)) == expected,
              "the response in pieces reads otherwise");
  return 0;
}
