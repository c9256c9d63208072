#include "commands/handlers.h"

#include <optional>
#include <string>

#include "api/api_request.h"
#include "api/json.h"
#include "commands/token_prefix.h"
#include "commands/whoami.h"
#include "config/config.h"
#include "config/connection_settings.h"
#include "platform/failure.h"
#include "platform/hidden_input.h"
#include "platform/output.h"
#include "platform/text_form.h"
#include "text/unicode_space.h"

namespace velto::commands {

namespace {

std::string ask_for_token() {
  // Standard error is unbuffered, so the prompt is out before the read.
  platform::write_stderr("Paste your token: ");
  // A missing terminal or an abandoned prompt gives no token, which the
  // form check below reports.
  return platform::read_hidden_line().value_or("");
}

}  // namespace

void login(const cli::ParsedCommand& command) {
  std::optional<std::string> given = cli::optional_value(command, token_option);
  std::string raw = given ? std::move(*given) : ask_for_token();
  std::string token = text::trim_unicode_white_space(raw);
  if (!has_token_prefix(token)) {
    platform::fail("that does not look like a Veltohub token (it starts with " +
                 std::string(token_prefix) + ")");
  }

  // Saved, it would stand in for the earlier token without ever being sent.
  if (!api::is_sendable_token(token)) platform::fail(api::unsendable_token_message);

  const config::Config before = config::load_config();
  config::Config config = before;
  config.token = token;
  const config::SavedConfig saved = config::save_config(config);

  // Built only now, from the file as saved: VELTO_TOKEN and VELTO_API still win.
  config::ConnectionSettings settings = config::connection_settings();
  // A refused new token must not cost the user a working one; offline or on
  // another error the new token stays, so signing in without a network works.
  // Only this run's own write is undone: a login or logout that another run
  // made meanwhile stays.
  Account account;
  try {
    account = api::api_request_record<Account, account_members>(settings, "GET", "/cli/whoami");
  } catch (const api::TokenRefused&) {
    if (!config::environment_token()) config::restore_config(saved, before);
    throw;
  }
  platform::write_stdout("Signed in as " + account_line(account));
}

}  // namespace velto::commands
