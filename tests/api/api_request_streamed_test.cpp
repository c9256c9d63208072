// POSIX only: runs the test servers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_request.h"
#include "text/json_push_parser.h"
#include "platform/http.h"
#include "support/failure.h"
#include "support/http_answers.h"
#include "support/raw_server.h"
#include "support/script_server.h"

namespace velto::api {
namespace {

using test::RawServer;
using test::reply;
using test::ScriptServer;

// Counts what arrives.
struct CountedEvents final : text::JsonEvents {
  std::size_t objects = 0, values = 0, events = 0;
  void note(const char*) { ++events; }
  void begin_array() override { note("["); }
  void end_array() override { note("]"); }
  void begin_object() override { note("{"); }
  void end_object() override {
    ++objects;
    note("}");
  }
  bool member_name(std::string_view) override {
    note("name");
    return true;
  }
  void string_value(std::string_view) override {
    ++values;
    note("string");
  }
  void number_value(std::string_view) override {
    ++values;
    note("number");
  }
  void literal_value(text::JsonLiteral) override {
    ++values;
    note("literal");
  }
};

bool read_unlimited(const std::string& base_url, std::string_view path, text::JsonEvents& events) {
  return api_request_read({base_url, "vlt_x"}, "GET", path, events, platform::BodyLimit::none);
}

TEST(ApiStreamed, HandsOverTheWholeBodyAndSendsTheToken) {
  ScriptServer server;
  std::string list = "[";
  for (int i = 0; i < 20000; ++i) list += R"({"id":"p)" + std::to_string(i) + R"("},)";
  list += "{}]";
  server.script("GET", "/projects", reply(200, list));
  CountedEvents received;
  EXPECT_TRUE(read_unlimited(server.base_url(), "/projects", received));
  EXPECT_EQ(received.objects, 20001u);
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].header("Authorization"), "Bearer vlt_x");
}

TEST(ApiStreamed, BodyCutShortIsUnreachable) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n[]");
  CountedEvents ignored;
  EXPECT_EQ(test::failure_text([&] { read_unlimited(server.base_url(), "/x", ignored); }),
            "error: could not reach Veltohub. Check your internet connection.\n");
}

TEST(ApiStreamed, BodyBeyondTheHeldLimitArrivesWhole) {
  // Strings of 4 KiB, one byte more in all than a held answer may be: long
  // strings keep the parser's work per byte small, so that even a sanitized
  // build on a busy machine reads it well inside the request's time limit.
  const std::size_t size = platform::max_held_body_bytes + 1;
  const std::string element = '"' + std::string(4094, 'x') + '"';
  std::string body = "[";
  body.reserve(size);
  std::size_t strings = 0;
  while (body.size() + 2 * (element.size() + 1) < size) {
    if (strings++ > 0) body += ',';
    body += element;
  }
  body += ",\"";
  body.append(size - body.size() - 2, 'x');
  body += "\"]";
  ++strings;
  ASSERT_EQ(body.size(), size);
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  CountedEvents received;
  EXPECT_TRUE(read_unlimited(server.base_url(), "/x", received));
  EXPECT_EQ(received.values, strings);
}

struct FailureCase {
  const char* name;
  int status;
  std::string body;
  std::string message;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ApiStreamedFailure : public testing::TestWithParam<FailureCase> {};

// The same messages as api_request, and nothing of an error body reaches the reader.
TEST_P(ApiStreamedFailure, EndsTheRunLikeTheOtherRoutine) {
  ScriptServer server;
  server.script("GET", "/projects", reply(GetParam().status, GetParam().body));
  CountedEvents received;
  EXPECT_EQ(test::failure_text([&] { read_unlimited(server.base_url(), "/projects", received); }),
            "error: " + GetParam().message + "\n");
  EXPECT_EQ(received.events, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ApiStreamedFailure,
    testing::Values(FailureCase{"refused_token", 401, R"({"error":"expired"})",
                                "your token was not accepted. Run: velto login"},
                    FailureCase{"error_with_message", 500, R"({"error":"database down"})",
                                "database down (HTTP 500)"},
                    FailureCase{"error_without_message", 404, "nope", "request failed (HTTP 404)"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::api
