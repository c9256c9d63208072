/*
 * Asks the server for the account behind the current connection settings and prints it as one
 * line. The settings come first, because connection_settings ends the run when no token is known,
 * before a request is made.
 */
#include "commands/whoami.h"

#include "api/api_request.h"
#include "commands/handlers.h"
#include "config/connection_settings.h"
#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::commands {

std::string account_line(const Account& account) {
  using platform::Stream;
  return platform::shown(account.name.text_or("-"), Stream::standard_output) + " <" +
         platform::shown(account.email.text_or("-"), Stream::standard_output) + ">\n";
}

void whoami(const cli::ParsedCommand&) {
  config::ConnectionSettings settings = config::connection_settings();
  const Account account = api::api_request_record<Account, account_members>(settings, "GET", "/cli/whoami");
  platform::write_stdout(account_line(account));
}

}  // namespace velto::commands
