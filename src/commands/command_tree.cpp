#include "commands/command_tree.h"

#include "commands/deploy.h"
#include "commands/env.h"
#include "commands/login.h"
#include "commands/logout.h"
#include "commands/logs.h"
#include "commands/project_argument.h"
#include "commands/projects.h"
#include "commands/status.h"
#include "commands/whoami.h"

namespace velto::commands {

namespace {

using cli::help_command;
using cli::help_flag;

cli::CommandSpec env_command() {
  return {
      .name = "env",
      .description = "Read and change environment variables",
      .arguments = {help_flag()},
      .subcommands =
          {
              {.name = "list",
               .description = "List variables",
               .arguments = {project_argument, help_flag()},
               .run = env_list},
              {.name = "set",
               .description =
                   "Set one or more variables: velto env set my-app KEY=value OTHER=value",
               .arguments = {project_argument, pairs_argument, set_deploy_flag, help_flag()},
               .run = env_set},
              {.name = "unset",
               .description = "Remove variables",
               .arguments = {project_argument, keys_argument, unset_deploy_flag, help_flag()},
               .run = env_unset},
              help_command(),
          },
  };
}

cli::CommandSpec build_tree() {
  return {
      .name = cli::program_name,
      .description = "Manage your Veltohub projects from the terminal",
      .arguments = {help_flag(), cli::version_flag()},
      .subcommands =
          {
              {.name = "login",
               .description =
                   "Sign in with a personal token (create one in Account settings > CLI)",
               .arguments = {token_option, help_flag()},
               .run = login},
              {.name = "logout",
               .description = "Forget the saved token",
               .arguments = {help_flag()},
               .run = logout},
              {.name = "whoami",
               .description = "Show who you are signed in as",
               .arguments = {help_flag()},
               .run = whoami},
              {.name = "projects",
               .description = "List your projects",
               .arguments = {help_flag()},
               .run = projects},
              {.name = "status",
               .description = "Show a project's status",
               .arguments = {project_argument, help_flag()},
               .run = status},
              {.name = "deploy",
               .description = "Deploy a project",
               .arguments = {project_argument, no_wait_flag, help_flag()},
               .run = deploy},
              {.name = "logs",
               .description = "Show project logs",
               .arguments = {project_argument, lines_option(), follow_flag, help_flag()},
               .run = logs},
              env_command(),
              help_command(),
          },
  };
}

}  // namespace

const cli::CommandSpec& command_tree() {
  static const cli::CommandSpec tree = build_tree();
  return tree;
}

}  // namespace velto::commands
