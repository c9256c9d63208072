/*
 * Holds the one table that ties each command's name to its description, handler and arguments,
 * with the env commands nested one level down as a group.
 */
#include "commands/command_tree.h"

#include "commands/handlers.h"

namespace velto::commands {

const cli::CommandSpec& command_tree() {
  using cli::command;
  using cli::group;
  // Built on the first call and kept until the program exits, so references and pointers to specs
  // inside it stay usable between calls. An entry's arguments must match what its handler asks
  // for: deploy, for example, looks up both project_argument and no_wait_flag.
  static const cli::CommandSpec tree = cli::top_level(
      "Manage your Veltohub projects from the terminal",
      {
          command("login", "Sign in with a personal token (create one in Account settings > CLI)", login,
                  {token_option}),
          command("logout", "Forget the saved token", logout),
          command("whoami", "Show who you are signed in as", whoami),
          command("projects", "List your projects", projects),
          command("status", "Show a project's status", status, {project_argument}),
          command("deploy", "Deploy a project", deploy, {project_argument, no_wait_flag}),
          command("logs", "Show project logs", logs, {project_argument, lines_option(), follow_flag}),
          group("env", "Read and change environment variables",
                {
                    command("list", "List variables", env_list, {project_argument}),
                    command("set", "Set one or more variables: velto env set my-app KEY=value OTHER=value",
                            env_set, {project_argument, pairs_argument, set_deploy_flag}),
                    command("unset", "Remove variables", env_unset,
                            {project_argument, keys_argument, unset_deploy_flag}),
                }),
      });
  return tree;
}

}  // namespace velto::commands
