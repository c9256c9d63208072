// The table that `projects` prints from the list as it arrives, against the
// table of the parsed list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/json.h"
#include "commands/project_list_reader.h"
#include "commands/project_table.h"
#include "fuzz_check.h"
#include "support/json_trace.h"
#include "support/project_reference.h"

namespace velto::fuzz {
namespace {

// When the body does not parse, the result is the text for no projects, whatever rows the reader
// had already taken in. The reference gets there by another way, from the null document that
// parse_json_document returns.
std::string streamed_table(std::string_view body, std::size_t piece_size) {
  commands::ProjectListReader reader;
  if (!test::feed_in_pieces_of(reader, body, piece_size)) return std::string(commands::no_projects_text);
  std::string table;
  reader.write_table([&table](std::string_view piece) { table += piece; });
  return table;
}

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  // The first byte only picks a piece size from 1 to 16 (35 gives 4); the list starts at the
  // second.
  std::size_t piece_size = data[0] % 16 + 1;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string expected = test::format_project_list(api::parse_json_document(body));
  // One more than the body's length feeds it whole and keeps the piece size above zero for an
  // empty body.
  fuzz::check(fuzz::streamed_table(body, body.size() + 1) == expected, "the whole list reads otherwise");
  fuzz::check(fuzz::streamed_table(body, piece_size) == expected, "the list in pieces reads otherwise");
  return 0;
}
