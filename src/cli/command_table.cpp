#include "cli/command_table.h"

#include <string>

#include "cli/log_window.h"

namespace velto::cli {

namespace {

std::string_view lines_help() {
  static const std::string text = "Number of lines (" + std::to_string(fewest_log_lines) + " to " +
                                  std::to_string(most_log_lines) + ")";
  return text;
}

ArgumentSpec project_argument() {
  return {.id = "project",
          .kind = ArgumentKind::positional,
          .placeholder = "PROJECT",
          .value_type = ValueType::text,
          .count = Count::one,
          .requirement = Requirement::required};
}

ArgumentSpec help_flag() {
  return {.id = "help", .kind = ArgumentKind::help, .short_name = U'h', .long_name = "help",
          .help = "Print help"};
}

ArgumentSpec version_flag() {
  return {.id = "version", .kind = ArgumentKind::version, .short_name = U'V',
          .long_name = "version", .help = "Print version"};
}

// Every level with subcommands offers this one last.
CommandSpec help_command() {
  return {.id = CommandId::help,
          .name = "help",
          .description = "Print this message or the help of the given subcommand(s)",
          .arguments = {{.id = "command",
                         .kind = ArgumentKind::positional,
                         .placeholder = "COMMAND",
                         .value_type = ValueType::text,
                         .count = Count::zero_or_more,
                         .help = "Print help for the subcommand(s)"}}};
}

CommandSpec env_command() {
  return {
      .id = CommandId::env,
      .name = "env",
      .description = "Read and change environment variables",
      .arguments = {help_flag()},
      .subcommands =
          {
              {.id = CommandId::env_list,
               .name = "list",
               .description = "List variables",
               .arguments = {project_argument(), help_flag()}},
              {.id = CommandId::env_set,
               .name = "set",
               .description =
                   "Set one or more variables: velto env set my-app KEY=value OTHER=value",
               .arguments = {project_argument(),
                             {.id = "pairs",
                              .kind = ArgumentKind::positional,
                              .placeholder = "PAIRS",
                              .value_type = ValueType::text,
                              .count = Count::one_or_more,
                              .requirement = Requirement::required},
                             {.id = "deploy",
                              .kind = ArgumentKind::flag,
                              .long_name = "deploy",
                              .help = "Deploy afterwards so the change takes effect"},
                             help_flag()}},
              {.id = CommandId::env_unset,
               .name = "unset",
               .description = "Remove variables",
               .arguments = {project_argument(),
                             {.id = "keys",
                              .kind = ArgumentKind::positional,
                              .placeholder = "KEYS",
                              .value_type = ValueType::text,
                              .count = Count::one_or_more,
                              .requirement = Requirement::required},
                             {.id = "deploy", .kind = ArgumentKind::flag, .long_name = "deploy"},
                             help_flag()}},
              help_command(),
          },
  };
}

CommandSpec build_tree() {
  return {
      .id = CommandId::root,
      .name = program_name,
      .description = "Manage your Veltohub projects from the terminal",
      .arguments = {help_flag(), version_flag()},
      .subcommands =
          {
              {.id = CommandId::login,
               .name = "login",
               .description =
                   "Sign in with a personal token (create one in Account settings > CLI)",
               .arguments = {{.id = "token",
                              .kind = ArgumentKind::option,
                              .long_name = "token",
                              .placeholder = "TOKEN",
                              .value_type = ValueType::text,
                              .count = Count::one,
                              .help = "Paste the token here instead of being prompted"},
                             help_flag()}},
              {.id = CommandId::logout,
               .name = "logout",
               .description = "Forget the saved token",
               .arguments = {help_flag()}},
              {.id = CommandId::whoami,
               .name = "whoami",
               .description = "Show who you are signed in as",
               .arguments = {help_flag()}},
              {.id = CommandId::projects,
               .name = "projects",
               .description = "List your projects",
               .arguments = {help_flag()}},
              {.id = CommandId::status,
               .name = "status",
               .description = "Show a project's status",
               .arguments = {project_argument(), help_flag()}},
              {.id = CommandId::deploy,
               .name = "deploy",
               .description = "Deploy a project",
               .arguments = {project_argument(),
                             {.id = "no_wait",
                              .kind = ArgumentKind::flag,
                              .long_name = "no-wait",
                              .help = "Do not wait for the deployment to finish"},
                             help_flag()}},
              {.id = CommandId::logs,
               .name = "logs",
               .description = "Show project logs",
               .arguments = {project_argument(),
                             {.id = "lines",
                              .kind = ArgumentKind::option,
                              .short_name = U'l',
                              .long_name = "lines",
                              .placeholder = "LINES",
                              .value_type = ValueType::unsigned32,
                              .count = Count::one,
                              .default_value = "100",
                              .help = lines_help()},
                             {.id = "follow",
                              .kind = ArgumentKind::flag,
                              .short_name = U'f',
                              .long_name = "follow",
                              .help = "Keep watching for new lines"},
                             help_flag()}},
              env_command(),
              help_command(),
          },
  };
}

}  // namespace

const CommandSpec& command_tree() {
  static const CommandSpec tree = build_tree();
  return tree;
}

}  // namespace velto::cli
