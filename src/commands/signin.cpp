#include "commands/signin.h"

#include <optional>
#include <string>

#include "api/api_request.h"
#include "api/json.h"
#include "commands/token_form.h"
#include "commands/unicode_space.h"
#include "config/config.h"
#include "config/connection_settings.h"
#include "failure_exit.h"
#include "platform/hidden_input.h"
#include "platform/output.h"
#include "platform/terminal_form.h"

namespace velto::commands {

namespace {

std::string ask_for_token() {
  // Standard error is unbuffered, so the prompt is out before the read.
  platform::write_stderr("Paste your token: ");
  // A missing terminal or an abandoned prompt gives no token, which the
  // form check below reports.
  return platform::read_hidden_line().value_or("");
}

std::string account_line(const Json& account) {
  using platform::Stream;
  return platform::shown(text_or_dash(account, "name"), Stream::standard_output) + " <" +
         platform::shown(text_or_dash(account, "email"), Stream::standard_output) + ">\n";
}

}  // namespace

void login(Login command) {
  std::string raw = command.token ? std::move(*command.token) : ask_for_token();
  std::string token = trim_unicode_white_space(raw);
  if (!has_token_prefix(token)) {
    failure_exit("that does not look like a Veltohub token (it starts with " +
                 std::string(token_prefix) + ")");
  }

  // Saved, it would stand in for the earlier token without ever being sent.
  if (!is_sendable_token(token)) failure_exit(unsendable_token_message);

  const Config before = load_config();
  Config config = before;
  config.token = token;
  save_config(config);

  // Built only now, from the file as saved: VELTO_TOKEN and VELTO_API still win.
  ConnectionSettings settings = connection_settings();
  // A refused new token must not cost the user a working one; offline or on
  // another error the new token stays, so signing in without a network works.
  Json account = environment_token()
                     ? api_request(settings, "GET", "/cli/whoami")
                     : api_request_undoing_refusal(settings, "GET", "/cli/whoami",
                                                   [&before] { save_config(before); });
  platform::write_stdout("Signed in as " + account_line(account));
}

void logout(Logout) {
  Config config = load_config_to_sign_out();
  config.token.reset();
  save_config(config);
  platform::write_stdout(
      "Signed out. To revoke the token itself, delete it in Account settings.\n");
}

void whoami(Whoami) {
  ConnectionSettings settings = connection_settings();
  Json account = api_request(settings, "GET", "/cli/whoami");
  platform::write_stdout(account_line(account));
}

}  // namespace velto::commands
