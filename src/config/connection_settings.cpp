#include "config/connection_settings.h"

#include <optional>
#include <utility>

#include "config/config.h"
#include "failure_exit.h"
#include "platform/environment.h"

namespace velto {

ConnectionSettings connection_settings() {
  // Read every time, also when both variables are set.
  Config file = load_config();

  std::optional<std::string> api = platform::environment_variable("VELTO_API");
  if (!api) api = std::move(file.api);
  std::string api_base = api ? std::move(*api) : std::string(default_api_base);

  std::optional<std::string> token = platform::environment_variable("VELTO_TOKEN");
  if (!token) token = std::move(file.token);
  if (!token) failure_exit("you are not signed in. Run: velto login");

  while (!api_base.empty() && api_base.back() == '/') api_base.pop_back();
  return {std::move(api_base), std::move(*token)};
}

}  // namespace velto
