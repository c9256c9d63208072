/*
 * Holds the command line as typed values: the alternative held by the variant says which command
 * was given, and its struct carries that command's arguments. The env level nests a second variant
 * for its subcommands, so code that handles it has to visit twice.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velto {

// The parsed command line: exactly one command with its arguments.

struct Login {
  // Absent when none was given, which differs from an empty text.
  std::optional<std::string> token;
};
struct Logout {};
struct Whoami {};
struct Projects {};
struct Status {
  std::string project;
};
struct Deploy {
  std::string project;
  bool no_wait = false;
};
struct Logs {
  std::string project;
  std::uint32_t lines = 0;
  bool follow = false;
};

struct List {
  std::string project;
};
struct Set {
  std::string project;
  std::vector<std::string> pairs;  // never empty
  bool deploy = false;
};
struct Unset {
  std::string project;
  std::vector<std::string> keys;  // never empty
  bool deploy = false;
};
using EnvCommand = std::variant<List, Set, Unset>;

struct Env {
  EnvCommand command;
};

using CliCommand = std::variant<Login, Logout, Whoami, Projects, Status, Deploy, Logs, Env>;

struct Cli {
  CliCommand command;
};

}  // namespace velto
