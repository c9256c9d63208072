#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velto::config {

inline constexpr std::string_view default_api_base = "https://api.veltohub.com";

struct ConnectionSettings {
  std::string api_base;  // without trailing "/"
  std::string token;

  friend bool operator==(const ConnectionSettings&, const ConnectionSettings&) = default;
};

// From VELTO_API / VELTO_TOKEN, the configuration file and the default; ends
// the run with "you are not signed in. Run: velto login" when no token is known.
ConnectionSettings connection_settings();

// VELTO_TOKEN when it is set to valid text; a value that is not valid UTF-8
// counts as not set, as an invalid Unicode value does on Windows.
std::optional<std::string> environment_token();

}  // namespace velto::config
