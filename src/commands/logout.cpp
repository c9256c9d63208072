/*
 * Signs out by writing the configuration back without its token; the other settings are saved as
 * they were loaded.
 */
#include "commands/handlers.h"

#include "config/config.h"
#include "platform/output.h"

namespace velto::commands {

void logout(const cli::ParsedCommand&) {
  config::Config config = config::load_config_to_sign_out();
  config.token.reset();
  config::save_config(config);
  platform::write_stdout(
      "Signed out. To revoke the token itself, delete it in Account settings.\n");
}

}  // namespace velto::commands
