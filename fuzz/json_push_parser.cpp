// The push parser against the JSON library's parser on the same bytes, fed
// whole, in three pieces cut where the input says, and byte by byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "text/json_push_parser.h"
#include "fuzz_check.h"
#include "support/json_trace.h"
#include "text/json_depth.h"

namespace velto::fuzz {
namespace {

using test::read_in_pieces;
using test::Reading;
using test::Trace;

// The library's parser is laxer in two documented ways: it skips a
// byte-order mark and takes a NUL byte for the end of the input.
bool strict_library_accepts(std::string_view document) {
  return !document.starts_with("\xEF\xBB\xBF") && document.find('\0') == std::string_view::npos &&
         api::Json::accept(document) && text::json_nesting_depth(document) <= text::max_json_depth;
}

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  using namespace velto::fuzz;
  if (size < 2) return 0;
  std::string_view document(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::vector<std::size_t> three = {data[0] % (document.size() + 1), data[1] % (document.size() + 1)};
  std::sort(three.begin(), three.end());
  std::vector<std::size_t> bytes;
  for (std::size_t i = 1; i < document.size(); ++i) bytes.push_back(i);

  Reading whole = read_in_pieces(document, {});
  Reading pieces = read_in_pieces(document, three);
  Reading byte_by_byte = read_in_pieces(document, bytes);
  check(pieces.valid == whole.valid && byte_by_byte.valid == whole.valid, "the cuts change the verdict");
  if (whole.valid) {
    check(pieces.trace == whole.trace && byte_by_byte.trace == whole.trace, "the cuts change the events");
  }

  // Members refused: the same verdict, and the same events wherever cut.
  Reading refusing = read_in_pieces(document, {}, true);
  Reading refusing_in_pieces = read_in_pieces(document, three, true);
  Reading refusing_bytes = read_in_pieces(document, bytes, true);
  check(refusing.valid == whole.valid && refusing_in_pieces.valid == whole.valid && refusing_bytes.valid == whole.valid,
        "refused members change the verdict");
  if (whole.valid) {
    check(refusing_in_pieces.trace == refusing.trace && refusing_bytes.trace == refusing.trace,
          "the cuts change the events around refused members");
  }

  check(whole.valid == strict_library_accepts(document), "the verdict differs from the library's");
  if (whole.valid) {
    check(api::parse_json_document(document) == api::Json::parse(document), "the value differs from the library's");
  } else {
    check(api::parse_json_document(document).is_null(), "a rejected document is not null");
  }
  return 0;
}
