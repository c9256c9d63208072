#include <type_traits>
#include <variant>

#include "cli/parse_command_line.h"
#include "commands/deploy.h"
#include "commands/env.h"
#include "commands/logs.h"
#include "commands/projects.h"
#include "commands/signin.h"
#include "platform/arguments.h"
#include "platform/output.h"
#include "platform/process.h"

namespace {

void dispatch(velto::CliCommand command) {
  using namespace velto;
  std::visit(
      [](auto&& chosen) {
        using T = std::decay_t<decltype(chosen)>;
        if constexpr (std::is_same_v<T, Login>) commands::login(std::move(chosen));
        else if constexpr (std::is_same_v<T, Logout>) commands::logout(std::move(chosen));
        else if constexpr (std::is_same_v<T, Whoami>) commands::whoami(std::move(chosen));
        else if constexpr (std::is_same_v<T, Projects>) commands::projects(std::move(chosen));
        else if constexpr (std::is_same_v<T, Status>) commands::status(std::move(chosen));
        else if constexpr (std::is_same_v<T, Deploy>) commands::deploy(std::move(chosen));
        else if constexpr (std::is_same_v<T, Logs>) commands::logs(std::move(chosen));
        else if constexpr (std::is_same_v<T, Env>) commands::env(std::move(chosen));
        else static_assert(!sizeof(T), "every command needs a handler");
      },
      std::move(command));
}

}  // namespace

int main(int argc, char** argv) {
  velto::platform::prepare_process();
  velto::Cli cli = velto::parse_command_line(velto::platform::process_arguments(argc, argv));
  dispatch(std::move(cli.command));
  velto::platform::exit_process(0);
}
