// VELTO_DEBUG=1: one trace line per request and the cause of a failure on
// standard error; standard output and the token untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/raw_server.h"
#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/sim_process.h"
#include "support/program_under_test.h"
#include "support/test_pki.h"

namespace velto::test {
namespace {

const std::string secret_token = "vlt_trace_secret_5c1d9e";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

RunResult run_traced(const std::vector<std::string>& arguments, const std::string& api, Trace trace) {
  RunOptions options;
  options.environment = {{"VELTO_API", api}, {"VELTO_TOKEN", secret_token}};
  if (trace == Trace::on) options.environment["VELTO_DEBUG"] = "1";
  return run_velto(arguments, options);
}

struct TracedCommand {
  std::vector<std::string> arguments;
  std::vector<std::string> requests;  // "GET /projects", ...
};

void PrintTo(const TracedCommand& c, std::ostream* os) { *os << ::testing::PrintToString(c.arguments); }

class DebugTraceOfACommand : public ::testing::TestWithParam<TracedCommand> {};

TEST_P(DebugTraceOfACommand, AddsOneLinePerRequestAndChangesNothingElse) {
  SimProcess sim({"--token", secret_token});
  const TracedCommand& c = GetParam();
  RunResult plain = run_traced(c.arguments, sim.base_url(), Trace::off);
  RunResult traced = run_traced(c.arguments, sim.base_url(), Trace::on);

  EXPECT_EQ(traced.status, plain.status);
  EXPECT_EQ(traced.out, plain.out);
  // The trace comes before whatever the run writes anyway.
  ASSERT_TRUE(traced.err.ends_with(plain.err)) << traced.err;
  std::vector<std::string> lines = lines_of(traced.err.substr(0, traced.err.size() - plain.err.size()));
  ASSERT_EQ(lines.size(), c.requests.size()) << traced.err;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string method = c.requests[i].substr(0, c.requests[i].find(' '));
    std::string path = c.requests[i].substr(method.size() + 1);
    std::string start = "debug: " + method + " " + sim.base_url() + path + " -> ";
    EXPECT_TRUE(lines[i].starts_with(start)) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(" ms")) << lines[i];
    EXPECT_NE(lines[i].find(" bytes, "), std::string::npos) << lines[i];
  }
  EXPECT_EQ((traced.out + traced.err).find(secret_token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DebugTraceOfACommand,
    ::testing::Values(TracedCommand{{"whoami"}, {"GET /cli/whoami"}},
                      TracedCommand{{"projects"}, {"GET /projects"}},
                      TracedCommand{{"status", "shop"}, {"GET /projects", "GET /projects/prj_k3m9x2a1/deployment"}},
                      TracedCommand{{"env", "list", "shop"}, {"GET /projects", "GET /projects/prj_k3m9x2a1/env"}},
                      TracedCommand{{"status", "no-such-project"}, {"GET /projects"}}));

TEST(DebugTrace, ErrorStatusShowsItsStatusBeforeTheUsualMessage) {
  SimProcess sim;
  RunResult traced = run_traced({"whoami"}, sim.base_url(), Trace::on);
  EXPECT_EQ(traced.status, 1);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 2u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + sim.base_url() + "/cli/whoami -> 401, ")) << lines[0];
  EXPECT_EQ(lines[1], "error: your token was not accepted. Run: velto login");
  EXPECT_EQ(traced.err.find(secret_token), std::string::npos);
}

struct NoAnswerCase {
  const char* name;
  std::string api;  // "{closed}" stands for a port that refuses connections
  std::string cause;          // in the words of the Linux HTTP library
  std::string windows_cause;  // in velto.exe's words, or WinHTTP's error number
};

void PrintTo(const NoAnswerCase& c, std::ostream* os) { *os << c.name; }

class DebugTraceOfNoAnswer : public ::testing::TestWithParam<NoAnswerCase> {};

TEST_P(DebugTraceOfNoAnswer, NamesTheCauseAfterTheUsualMessage) {
  ClosedPort closed;
  std::string api = GetParam().api == "{closed}" ? closed.base_url() : GetParam().api;
  RunResult plain = run_traced({"projects"}, api, Trace::off);
  RunResult traced = run_traced({"projects"}, api, Trace::on);

  const std::string message = "error: could not reach Veltohub. Check your internet connection.";
  EXPECT_EQ(plain.err, message + "\n");
  EXPECT_EQ(traced.status, plain.status);
  EXPECT_EQ(traced.out, plain.out);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 3u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + api + "/projects -> no response, ")) << lines[0];
  EXPECT_EQ(lines[1], message);
  EXPECT_TRUE(lines[2].starts_with("debug: cause: ")) << lines[2];
  const std::string& cause = program_is_windows() ? GetParam().windows_cause : GetParam().cause;
  EXPECT_NE(lines[2].find(cause), std::string::npos) << lines[2];
  EXPECT_EQ(traced.err.find(secret_token), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, DebugTraceOfNoAnswer,
    ::testing::Values(
        NoAnswerCase{"closed_port", "{closed}", "Couldn't connect to server", "WinHTTP error 12029"},
        // refused before either HTTP library is asked, in the same words
        NoAnswerCase{"not_a_url", "notaurl", "URL using bad/illegal format", "URL using bad/illegal format"},
        NoAnswerCase{"other_scheme", "ftp://x", "Unsupported protocol", "Unsupported protocol"},
        NoAnswerCase{"host_read_two_ways", "https://x%2ey", "cannot be read unambiguously",
                     "cannot be read unambiguously"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebugTrace, BodyCutOffNamesItsCause) {
  RawServer server(RawServer::Behaviour::answer_and_close,
                   "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n[{\"id\"");
  RunResult traced = run_traced({"projects"}, server.base_url(), Trace::on);
  EXPECT_EQ(traced.status, 1);
  std::vector<std::string> lines = lines_of(traced.err);
  ASSERT_EQ(lines.size(), 3u) << traced.err;
  EXPECT_TRUE(lines[0].starts_with("debug: GET " + server.base_url() + "/projects -> 200, 6 bytes (cut off), "))
      << lines[0];
  EXPECT_EQ(lines[1], "error: could not reach Veltohub. Check your internet connection.");
  EXPECT_TRUE(lines[2].starts_with("debug: cause: ")) << lines[2];
}

TEST(DebugTrace, ZeroAndEmptyLeaveItOff) {
  ClosedPort closed;
  for (const char* value : {"", "0"}) {
    RunOptions options;
    options.environment = {{"VELTO_API", closed.base_url()}, {"VELTO_TOKEN", secret_token}, {"VELTO_DEBUG", value}};
    EXPECT_EQ(run_velto({"projects"}, options).err,
              "error: could not reach Veltohub. Check your internet connection.\n")
        << "VELTO_DEBUG='" << value << "'";
  }
}

// ---- the situations a user asks the trace about: one line that explains

namespace fs = std::filesystem;

constexpr const char* whoami_answer = R"({"name":"Ada","email":"ada@example.com"})";

// One run's world, made afresh for each run: its servers, home and
// environment, and a piece of the one trace line that explains it.
struct Scene {
  std::vector<std::string> arguments{"whoami"};
  std::map<std::string, std::string> environment{{"VELTO_TOKEN", secret_token}};
  std::vector<std::unique_ptr<ScriptServer>> servers;
  std::unique_ptr<TempDir> home = std::make_unique<TempDir>();
  std::string explained;

  ScriptServer& server(std::unique_ptr<ScriptServer> made = std::make_unique<ScriptServer>()) {
    servers.push_back(std::move(made));
    return *servers.back();
  }
  ScriptServer& api(std::unique_ptr<ScriptServer> made = std::make_unique<ScriptServer>()) {
    ScriptServer& s = server(std::move(made));
    environment["VELTO_API"] = s.base_url();
    return s;
  }
  // The configuration file, in a folder of the user's own.
  fs::path config_file() {
    fs::path file = program_config_file(home->path());
    fs::create_directories(file.parent_path());
    for (fs::path folder = file.parent_path(); folder != home->path(); folder = folder.parent_path()) {
      fs::permissions(folder, fs::perms(0700));
    }
    return file;
  }
};

const TestPki& test_pki() {
  static TempDir folder;
  static const TestPki pki = make_test_pki(folder.path());
  return pki;
}

struct DebugSituation {
  const char* name;
  Scene (*make)();
  const char* linux_only = nullptr;  // why velto.exe has no such situation
};

void PrintTo(const DebugSituation& c, std::ostream* os) { *os << c.name; }

Scene proxy_variables() {
  Scene scene;
  scene.api().script("GET", "/cli/whoami", reply(200, whoami_answer));
  // Lower-case names, which velto.exe names as given too (one variable there
  // whatever the case).
  scene.environment["https_proxy"] = "http://proxyuser:proxy-secret@127.0.0.1:1";
  scene.environment["http_proxy"] = "http://127.0.0.1:1";
  scene.environment["no_proxy"] = "localhost";
  scene.environment["all_proxy"] = "";  // set but empty: ignored by everyone
  scene.explained = "debug: proxy variables are ignored, velto connects directly: http_proxy, https_proxy, no_proxy";
  return scene;
}

Scene unknown_root() {
  Scene scene;
  // The server sends its chain up to the root, as a company's authority
  // does: WinHTTP under wine checks a chain no further than that.
  static const fs::path chain = [] {
    fs::path file = test_pki().local_server.certificate.string() + ".chain";
    write_file(file, read_file(test_pki().local_server.certificate) + read_file(test_pki().authority_certificate));
    return file;
  }();
  ScriptServer& server = scene.api(std::make_unique<ScriptServer>(chain, test_pki().local_server.private_key));
  // Wine checks a certificate's DNS names only, never an address.
  scene.environment["VELTO_API"] = "https://localhost:" + std::to_string(server.port());
  scene.explained = "velto test root, which is not among velto's built-in root certificates";
  return scene;
}

Scene redirect_to_another_origin() {
  Scene scene;
  ScriptServer& elsewhere = scene.server();
  elsewhere.script("GET", "/cli/whoami", reply(401, R"({"error":"no token"})"));
  Reply moved = reply(302, "");
  moved.headers.insert({"Location", elsewhere.base_url() + "/cli/whoami"});
  ScriptServer& api = scene.api();
  api.script("GET", "/cli/whoami", moved);
  scene.explained = "debug: the token was not sent to " + elsewhere.base_url() + ", another origin than the API's " +
                    api.base_url();
  return scene;
}

Scene config_with(void (*make)(const fs::path& file), std::string why) {
  Scene scene;
  scene.api().script("GET", "/cli/whoami", reply(200, whoami_answer));
  fs::path file = scene.config_file();
  make(file);
  // The path as velto.exe names it is a Windows one: from the file's name on.
  scene.explained = file.filename().string() + "' was not used: " + why;
  return scene;
}

Scene plain_http_refused() {
  Scene scene;
  // Not a form of this machine's address that velto takes, yet one no
  // resolver looks up: even a velto that sent it would stay on the loopback.
  scene.environment["VELTO_API"] = "http://127.1:9";
  scene.explained = "debug: GET http://127.1:9/cli/whoami -> not sent";
  return scene;
}

const DebugSituation debug_situations[] = {
    {"proxy_variables_set", proxy_variables},
    {"certificate_from_an_unknown_root", unknown_root},
    {"redirect_to_another_origin_then_401", redirect_to_another_origin},
    {"config_too_large",
     [] {
       return config_with([](const fs::path& f) { write_file(f, std::string((1 << 20) + 1, ' ')); },
                          "it is larger than 1 MiB");
     }},
    {"config_a_folder",
     [] { return config_with([](const fs::path& f) { fs::create_directory(f); }, "it is not a regular file"); }},
    {"config_a_fifo",
     [] {
       return config_with([](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
                          "it is not a regular file");
     },
     "a FIFO is the Linux build's"},
    {"config_not_json",
     [] {
       return config_with([](const fs::path& f) { write_file(f, "{\"api\": null,\n \"token\": \"vlt_half}"); },
                          "it is not valid JSON at line 2, column 21");
     }},
    {"config_changeable_by_others",
     [] {
       Scene scene = config_with(
           [](const fs::path& f) {
             write_file(f, "{\"token\":\"vlt_planted\"}");
             fs::permissions(f, fs::perms(0666));
           },
           "it can be changed by other users");
       scene.arguments = {"logout"};  // which reads such a file as empty and goes on
       return scene;
     },
     "a file's mode bits are the Linux build's"},
    {"plain_http_refused", plain_http_refused},
};

class DebugTraceExplains : public testing::TestWithParam<DebugSituation> {};

TEST_P(DebugTraceExplains, WithOneLineAndChangesNothingElse) {
  if (GetParam().linux_only != nullptr && program_is_windows()) GTEST_SKIP() << GetParam().linux_only;
  auto run = [](Trace trace, std::string* explained) {
    Scene scene = GetParam().make();
    if (explained != nullptr) *explained = scene.explained;
    RunOptions options;
    options.environment = scene.environment;
    if (trace == Trace::on) options.environment["VELTO_DEBUG"] = "1";
    options.home = scene.home->path();
    return run_velto(scene.arguments, options);
  };
  std::string explained;
  RunResult plain = run(Trace::off, nullptr);
  RunResult traced = run(Trace::on, &explained);

  EXPECT_EQ(traced.status, plain.status);
  EXPECT_EQ(traced.out, plain.out);
  std::string untraced;
  int explaining = 0;
  for (const std::string& line : lines_of(traced.err)) {
    if (!line.starts_with("debug: ")) {
      untraced += line + "\n";
    } else if (line.find(explained) != std::string::npos) {
      ++explaining;
    }
  }
  EXPECT_EQ(untraced, plain.err);
  EXPECT_EQ(explaining, 1) << "wanted once: " << explained << "\n" << traced.err;
  for (const char* secret : {secret_token.c_str(), "proxy-secret", "vlt_half", "vlt_planted"}) {
    EXPECT_EQ(traced.err.find(secret), std::string::npos) << secret << " in " << traced.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Situations, DebugTraceExplains, testing::ValuesIn(debug_situations),
                         [](const auto& info) { return std::string(info.param.name); });

// Only a value that plainly means "on" turns the trace on; one that means
// "off" never does, in any case.
struct DebugValue {
  const char* value;
  bool on;
};

void PrintTo(const DebugValue& c, std::ostream* os) {
  *os << "VELTO_DEBUG=" << ::testing::PrintToString(c.value);
}

class DebugTraceValue : public testing::TestWithParam<DebugValue> {};

TEST_P(DebugTraceValue, TurnsTheTraceOnOrLeavesItOff) {
  ClosedPort closed;
  RunOptions options;
  options.environment = {{"VELTO_API", closed.base_url()}, {"VELTO_TOKEN", secret_token}, {"VELTO_DEBUG", GetParam().value}};
  RunResult r = run_velto({"projects"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("debug: ") != std::string::npos, GetParam().on) << r.err;
  EXPECT_NE(r.err.find("error: could not reach Veltohub. Check your internet connection.\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Values, DebugTraceValue,
                         testing::Values(DebugValue{"false", false}, DebugValue{"FALSE", false},
                                         DebugValue{"No", false}, DebugValue{"off", false}, DebugValue{"OFF", false},
                                         DebugValue{"0", false}, DebugValue{"", false}, DebugValue{"1", true},
                                         DebugValue{"true", true}, DebugValue{"yes", true}, DebugValue{"on", true},
                                         DebugValue{"00", true}));

}  // namespace
}  // namespace velto::test
