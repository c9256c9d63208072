// What `logs` reads from a response as it arrives, against what its parsed
// document says.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/json.h"
#include "api/json_stream.h"
#include "commands/log_follow.h"
#include "commands/log_response_reader.h"
#include "fuzz_check.h"

namespace velto::fuzz {
namespace {

LogResponse streamed(std::string_view body, std::size_t piece_size) {
  LogResponseReader reader;
  JsonPushParser parser(reader);
  for (std::size_t at = 0; at < body.size(); at += piece_size) parser.feed(body.substr(at, piece_size));
  if (!parser.finish()) return {};
  return reader.take();
}

LogResponse read_from_tree(const Json& response) {
  LogResponse read;
  const Json* available = find_member(response, "available");
  read.unavailable = available != nullptr && available->is_boolean() && !available->get<bool>();
  const Json* message = find_member(response, "message");
  if (message != nullptr && message->is_string()) read.message = message->get<std::string>();
  const Json* list = find_member(response, "lines");
  if (list != nullptr && list->is_array()) {
    for (const Json& line : *list) {
      read.lines.push_back({text_or_dash(line, "ts"), text_or_dash(line, "local"), text_or_dash(line, "text")});
    }
  }
  return read;
}

std::string describe(const LogResponse& response) {
  std::string text = response.unavailable ? "unavailable" : "available";
  text += response.message ? " message=" + *response.message : " no-message";
  for (const LogLine& line : response.lines) text += " [" + line.ts + "|" + line.local + "|" + line.text + "]";
  return text;
}

}  // namespace
}  // namespace velto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  if (size < 1) return 0;
  std::size_t piece_size = data[0] % 16 + 1;
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string expected = fuzz::describe(fuzz::read_from_tree(parse_json_document(body)));
  fuzz::check(fuzz::describe(fuzz::streamed(body, body.size() + 1)) == expected, "the whole response reads otherwise");
  fuzz::check(fuzz::describe(fuzz::streamed(body, piece_size)) == expected, "the response in pieces reads otherwise");
  return 0;
}
