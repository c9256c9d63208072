#include "config/connection_settings.h"

#include <optional>
#include <utility>

#include "config/config.h"
#include "platform/environment.h"
#include "platform/failure.h"
#include "text/utf8.h"

namespace velto::config {

namespace {

// The bytes of a variable that is not valid UTF-8 are no text: the file's
// value or the default serves instead of sending them.
std::optional<std::string> environment_text(const char* name) {
  std::optional<std::string> value = platform::environment_variable(name);
  if (value && !text::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> environment_token() { return environment_text("VELTO_TOKEN"); }

ConnectionSettings connection_settings() {
  // Read every time, also when both variables are set.
  Config file = load_config();

  std::optional<std::string> api = environment_text("VELTO_API");
  if (!api) api = std::move(file.api);
  std::string api_base = api ? std::move(*api) : std::string(default_api_base);

  std::optional<std::string> token = environment_token();
  if (!token) token = std::move(file.token);
  if (!token) platform::fail("you are not signed in. Run: velto login");

  while (!api_base.empty() && api_base.back() == '/') api_base.pop_back();
  return {std::move(api_base), std::move(*token)};
}

}  // namespace velto::config
