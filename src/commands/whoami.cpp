#include "commands/whoami.h"

#include "api/api_request.h"
#include "config/connection_settings.h"
#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::commands {

std::string account_line(const Json& account) {
  using platform::Stream;
  return platform::shown(text_or_dash(account, "name"), Stream::standard_output) + " <" +
         platform::shown(text_or_dash(account, "email"), Stream::standard_output) + ">\n";
}

void whoami(const cli::ParsedCommand&) {
  ConnectionSettings settings = connection_settings();
  Json account = api_request(settings, "GET", "/cli/whoami");
  platform::write_stdout(account_line(account));
}

}  // namespace velto::commands
