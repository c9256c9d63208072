/*
 * Runs the velto program against a scripted HTTP server and checks what `projects`, `status` and,
 * in one case, `deploy` print, how they exit and which requests they send. Each test first scripts
 * the replies, then runs the command, then compares exit status, standard output and standard
 * error, often along with the requests the server recorded. For `status` the replies form a chain:
 * the project list turns the user's words into an id, and that id makes the path of the deployment
 * record. Failures are expected to leave standard output empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {
namespace {

class ProjectCommands : public testing::Test {
 protected:
  // Runs velto as a signed-in user against this fixture's server. Replies must be scripted before
  // the call, as the result holds the finished run.
  RunResult velto(const std::vector<std::string>& arguments, ProgramBuild build = ProgramBuild::release) {
    return run_signed_in(server, arguments, build);
  }

  ScriptServer server;
};

TEST_F(ProjectCommands, ListsProjectsInServiceOrder) {
  // The order here is neither by name nor by id (Zeta before Café, p2 before p1), so sorting by
  // either in the command would fail the test.
  server.script("GET", "/projects", reply(200, R"([
    {"id":"p2","name":"Zeta","status":"live","type":"web","slug":"zeta"},
    {"id":"p1","name":"Café Ünö","status":"building","type":"api","slug":"cafe"}])"));
  RunResult r = velto({"projects"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Columns are padded by characters, not bytes: "Café Ünö" is 8 characters but 11 bytes in UTF-8,
  // and its status must still line up with the one for Zeta.
  EXPECT_EQ(r.out,
            "NAME                         STATUS       TYPE       ADDRESS\n"
            "Zeta                         live         web        https://zeta.veltohub.app\n"
            "Café Ünö                     building     api        https://cafe.veltohub.app\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects"});
  EXPECT_EQ(server.received().at(0).header("Authorization"), "Bearer vlt_test");
}

struct EmptyCase {
  const char* name;
  Reply reply;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class NoProjects : public ProjectCommands, public testing::WithParamInterface<EmptyCase> {};

TEST_P(NoProjects, SaysSoWithoutHeading) {
  server.script("GET", "/projects", GetParam().reply);
  RunResult r = velto({"projects"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "No projects yet.\n");
  EXPECT_EQ(r.err, "");
}

// Any successful reply that is not an array with records counts as an empty list, not as an error.
// That covers an object with a `projects` key, a 204 without a body and even an HTML page.
INSTANTIATE_TEST_SUITE_P(
    Lists, NoProjects,
    testing::Values(EmptyCase{"empty_array", reply(200, "[]")},
                    EmptyCase{"json_null", reply(200, "null")},
                    EmptyCase{"object", reply(200, R"({"projects":[]})")},
                    EmptyCase{"no_body", reply(204, "")},
                    EmptyCase{"not_json", reply(200, "<html></html>", "text/html")}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

// The text comes from the `error` field of the reply, with the HTTP status added. Standard output
// stays empty, without even the table heading, so a script reading it sees no partial table.
TEST_F(ProjectCommands, ListFailurePrintsNothing) {
  server.script("GET", "/projects", reply(500, R"({"error":"database down"})"));
  RunResult r = velto({"projects"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: database down (HTTP 500)\n");
}

// The second record has no status. `status` can do without it, because the state it prints comes
// from the deployment record: My Shop is "live" here but is shown as "deployed" or "failed" below.
constexpr const char* two_projects_list = R"([{"id":"p1","slug":"shop","name":"My Shop","status":"live"},)"
                                  R"({"id":"p2","slug":"cafe","name":"Café Ünö"}])";

struct StatusCase {
  const char* name;
  std::string deployment;
  std::string lines;  // after the name and address
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StatusCommand : public ProjectCommands, public testing::WithParamInterface<StatusCase> {};

// "SHOP" matches the slug `shop` whatever the case. The id p1 of that record then gives the second
// path, which is why the order of the two requests is checked as well.
TEST_P(StatusCommand, ShowsTheDeployment) {
  server.script("GET", "/projects", reply(200, two_projects_list));
  server.script("GET", "/projects/p1/deployment", reply(200, GetParam().deployment));
  RunResult r = velto({"status", "SHOP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "My Shop\n  address:   https://shop.veltohub.app\n" + GetParam().lines);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(server.received_targets(),
            (std::vector<std::string>{"GET /projects", "GET /projects/p1/deployment"}));
}

// The `error` field has three outcomes: absent or null prints no line, while an empty string still
// prints "last error: " with nothing after it. A null body is not a failure either; its missing
// fields show as dashes.
INSTANTIATE_TEST_SUITE_P(
    Deployments, StatusCommand,
    testing::Values(
        StatusCase{"no_error", R"({"status":"deployed","deployed_at":"2024-05-01 10:00"})",
                   "  status:    deployed\n  deployed:  2024-05-01 10:00\n"},
        StatusCase{"error", R"({"status":"failed","deployed_at":"x","error":"npm failed"})",
                   "  status:    failed\n  deployed:  x\n  last error: npm failed\n"},
        StatusCase{"error_null", R"({"status":"failed","deployed_at":"x","error":null})",
                   "  status:    failed\n  deployed:  x\n"},
        StatusCase{"error_empty", R"({"status":"failed","deployed_at":"x","error":""})",
                   "  status:    failed\n  deployed:  x\n  last error: \n"},
        StatusCase{"null_body", "null", "  status:    -\n  deployed:  -\n"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// The slug is `cafe`, so only the name can match "CAFÉ ÜNÖ". Folding the case of ASCII letters
// alone would leave É and é different and find nothing.
TEST_F(ProjectCommands, StatusFindsAnAccentedNameInAnyCase) {
  server.script("GET", "/projects", reply(200, two_projects_list));
  server.script("GET", "/projects/p2/deployment", reply(200, R"({"status":"queued"})"));
  RunResult r = velto({"status", "CAFÉ ÜNÖ"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out,
      "Café Ünö\n  address:   https://cafe.veltohub.app\n  status:    queued\n  deployed:  -\n");
}

// Equal client ports on both requests mean that one TCP connection carried them. The server has to
// be told to keep connections open, or reuse could not be observed.
TEST_F(ProjectCommands, StatusAsksBothQuestionsOverOneConnection) {
  server.keep_connections_open();
  server.script("GET", "/projects", reply(200, two_projects_list));
  server.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"deployed"})"));
  RunResult r = velto({"status", "shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<Received> received = server.received();
  // Stops the test here on a wrong count, since the lines below index both elements.
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].client_port, received[1].client_port);
  EXPECT_EQ(received[1].header("Authorization"), "Bearer vlt_test");
}

// The name is quoted back as typed, and without a match no deployment request goes out.
TEST_F(ProjectCommands, StatusWithUnknownProjectPrintsNothing) {
  server.script("GET", "/projects", reply(200, two_projects_list));
  RunResult r = velto({"status", "Nope Shop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: no project called 'Nope Shop'. Run: velto projects\n");
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects"});
}

// The object carries a matching id and slug, but records are looked for only inside an array, so
// the answer is the same as for an unknown name.
TEST_F(ProjectCommands, StatusWithNonArrayListMatchesNothing) {
  server.script("GET", "/projects", reply(200, R"({"id":"shop","slug":"shop"})"));
  RunResult r = velto({"status", "shop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: no project called 'shop'. Run: velto projects\n");
}

// Name and address are already known from the list when the second request fails. They must not be
// printed before the deployment record has arrived, or a failed run would leave half an answer on
// standard output.
TEST_F(ProjectCommands, StatusFailedDeploymentRequestPrintsNothing) {
  server.script("GET", "/projects", reply(200, two_projects_list));
  server.script("GET", "/projects/p1/deployment", reply(404, R"({"error":"not found"})"));
  RunResult r = velto({"status", "shop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: not found (HTTP 404)\n");
}

struct DeploymentPathCase {
  const char* name;
  const char* list;
  const char* project;
  const char* target;  // of the deployment record
};

void PrintTo(const DeploymentPathCase& c, std::ostream* os) { *os << c.name; }

class StatusDeploymentPath : public ProjectCommands, public testing::WithParamInterface<DeploymentPathCase> {};

TEST_P(StatusDeploymentPath, AsksForTheRecordUnderTheProjectsId) {
  server.script("GET", "/projects", reply(200, GetParam().list));
  server.script("GET", GetParam().target, reply(200, R"({"status":"deployed","deployed_at":"t"})"));
  RunResult r = velto({"status", GetParam().project});
  EXPECT_EQ(r.status, 0) << r.err;
  // Only the last request matters here; the one before it is the list.
  EXPECT_EQ(server.received_targets().back(), std::string("GET ") + GetParam().target);
}

// An id is percent-encoded as a single path segment: in `../cli/whoami?x=1` the characters / ? =
// become %2F %3F %3D, so the dots cannot climb to another endpoint and no query begins. An id that
// is not a string, such as the number 7, is replaced by a dash and the request is still sent.
INSTANTIATE_TEST_SUITE_P(
    Ids, StatusDeploymentPath,
    testing::Values(DeploymentPathCase{"service_id_kept_inside_its_path_segment",
                                       R"([{"id":"../cli/whoami?x=1","slug":"odd","name":"Odd"}])", "odd",
                                       "/projects/..%2Fcli%2Fwhoami%3Fx%3D1/deployment"},
                    DeploymentPathCase{"numeric_id_asks_for_the_dash_path",
                                       R"([{"id":7,"slug":"seven","name":"Seven"}])", "seven",
                                       "/projects/-/deployment"}),
    [](const testing::TestParamInfo<DeploymentPathCase>& info) { return info.param.name; });

// The list arrives in many pieces: a value nested as deep as allowed inside
// the very record named is passed over, and the command goes on.
TEST_F(ProjectCommands, StatusGoesOnPastADeepRecord) {
  // The list and the record take two levels, so 510 nested arrays bring the total to exactly 512.
  // One more would test going over the limit instead.
  const std::size_t depth = 512 - 2;  // inside the list and the record
  std::string deep = std::string(depth, '[') + std::string(depth, ']');
  server.script("GET", "/projects",
                reply(200, R"([{"id":"p1","slug":"shop","name":"My Shop","deep":)" + deep + "}]"));
  server.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"deployed","deployed_at":"t"})"));
  RunResult r = velto({"status", "shop"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "My Shop\n  address:   https://shop.veltohub.app\n  status:    deployed\n  deployed:  t\n");
}

// The match is read long before the end shows that the list is broken.
TEST_F(ProjectCommands, StatusWithAListBrokenAfterTheMatchPrintsNothing) {
  // The matching record comes first, followed by 20,000 fillers of 43 bytes each, about 860 kB,
  // before the stray comma in `,}]` makes the JSON invalid. A match found early therefore counts
  // only once the whole list has parsed.
  std::string list = R"([{"id":"p1","slug":"shop","name":"My Shop"})";
  for (int i = 0; i < 20'000; ++i) list += R"(,{"id":"x","slug":"filler","name":"Filler"})";
  list += ",}]";
  server.script("GET", "/projects", reply(200, list));
  RunResult r = velto({"status", "shop"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: no project called 'shop'. Run: velto projects\n");
  // The deployment request must not be sent on the strength of the early match.
  EXPECT_EQ(server.received_targets(), std::vector<std::string>{"GET /projects"});
}

// `out` is the whole expected standard output. `build` matters only for `deploy`, which polls; the
// other cases keep the default.
struct ForeignSlugCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* out;
  ProgramBuild build = ProgramBuild::release;  // short polls where the command polls
};

void PrintTo(const ForeignSlugCase& c, std::ostream* os) { *os << c.name; }

class ForeignSlug : public ProjectCommands, public testing::WithParamInterface<ForeignSlugCase> {};

// A slug that reads as a user part and a path of its own never leads the
// address to another host, wherever the address is printed.
TEST_P(ForeignSlug, AddressStaysUnderTheHostingDomain) {
  server.script("GET", "/projects",
                reply(200, R"([{"id":"p1","name":"Shop","status":"live","type":"web",)"
                           R"("slug":"shop.veltohub.app@evil.example/login#"}])"));
  // The same replies serve all three commands, and `projects` needs just the list. For `deploy`
  // the record already says "deployed", so the wait can end with the "Done" line.
  server.script("GET", "/projects/p1/deployment", reply(200, R"({"status":"deployed","deployed_at":"t"})"));
  server.script("POST", "/projects/p1/deploy", reply(200, "{}"));
  RunResult r = velto(GetParam().arguments, GetParam().build);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().out);
}

// Dots are encoded here too (%2E), unlike in the ids above, so the slug stays one label under the
// domain: @ becomes %40, / becomes %2F and # becomes %23. The `status` and `deploy` cases name the
// project by its id p1, which is accepted just like a slug or a name.
INSTANTIATE_TEST_SUITE_P(
    Commands, ForeignSlug,
    testing::Values(
        ForeignSlugCase{"projects", {"projects"},
                        "NAME                         STATUS       TYPE       ADDRESS\n"
                        "Shop                         live         web        "
                        "https://shop%2Eveltohub%2Eapp%40evil%2Eexample%2Flogin%23.veltohub.app\n"},
        ForeignSlugCase{"status", {"status", "p1"},
                        "Shop\n  address:   https://shop%2Eveltohub%2Eapp%40evil%2Eexample%2Flogin%23.veltohub.app\n"
                        "  status:    deployed\n  deployed:  t\n"},
        ForeignSlugCase{"deploy", {"deploy", "p1"},
                        "Deployment queued.\n  deployed\n"
                        "Done: https://shop%2Eveltohub%2Eapp%40evil%2Eexample%2Flogin%23.veltohub.app\n",
                        ProgramBuild::short_polls}),
    [](const testing::TestParamInfo<ForeignSlugCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velto::test
