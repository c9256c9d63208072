// The push parser against the JSON library's parser on the same bytes, fed
// whole, in three pieces cut where the input says, and byte by byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "api/json_stream.h"
#include "fuzz_check.h"

namespace velto::fuzz {
namespace {

// Writes the events down, one token each, so that two readings compare.
class Trace final : public JsonEvents {
 public:
  void begin_array() override { text += "[ "; }
  void end_array() override { text += "] "; }
  void begin_object() override { text += "{ "; }
  void end_object() override { text += "} "; }
  void member_name(std::string_view name) override { text += "name<" + std::string(name) + "> "; }
  void string_value(std::string_view value) override { text += "text<" + std::string(value) + "> "; }
  void number_value(std::string_view number) override { text += "number<" + std::string(number) + "> "; }
  void literal_value(JsonLiteral literal) override {
    text += literal == JsonLiteral::true_value ? "true " : literal == JsonLiteral::false_value ? "false " : "null ";
  }

  std::string text;
};

struct Reading {
  bool valid = false;
  std::string trace;
};

Reading read_in_pieces(std::string_view document, const std::vector<std::size_t>& cuts) {
  Trace trace;
  JsonPushParser parser(trace);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    parser.feed(document.substr(from, cut - from));
    from = cut;
  }
  parser.feed(document.substr(from));
  bool valid = parser.finish();
  return {valid, trace.text};
}

// The library's parser is laxer in two documented ways: it skips a
// byte-order mark and takes a NUL byte for the end of the input.
bool strict_library_accepts(std::string_view document) {
  return !document.starts_with("\xEF\xBB\xBF") && document.find('\0') == std::string_view::npos &&
         Json::accept(document);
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

  check(whole.valid == strict_library_accepts(document), "the verdict differs from the library's");
  if (whole.valid) {
    check(parse_json_document(document) == Json::parse(document), "the value differs from the library's");
  } else {
    check(parse_json_document(document).is_null(), "a rejected document is not null");
  }
  return 0;
}
