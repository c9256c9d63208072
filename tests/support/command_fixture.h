#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/run_velto.h"
#include "support/script_server.h"
#include "support/signed_in.h"

namespace velto::test {

// The one project the service of a command's tests knows: "shop", id p1.
inline constexpr const char* shop_project_list = R"([{"id":"p1","slug":"shop","name":"Shop"}])";

// A command of velto run signed in against a scripted service that lists
// the shop project; each test scripts the rest of what the service answers.
class CommandRun : public testing::Test {
 protected:
  explicit CommandRun(std::string command) : command_(std::move(command)) {}

  void SetUp() override { server.script("GET", "/projects", reply(200, shop_project_list)); }

  // velto with the command's name, then `arguments`.
  RunResult run(const std::vector<std::string>& arguments, ProgramBuild build = ProgramBuild::release) const {
    std::vector<std::string> words{command_};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_signed_in(server, words, build);
  }

  std::map<std::string, std::string> environment() const { return signed_in_environment(server); }

  ScriptServer server;

 private:
  std::string command_;
};

}  // namespace velto::test
