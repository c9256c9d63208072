/*
 * Lets GoogleTest print a Config in failure messages, with an absent field shown differently from
 * an empty one.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "config/config.h"

namespace velto::config {

// Readable failures: {"api":…,"token":…} with texts escaped.
inline void PrintTo(const Config& config, std::ostream* out) {
  auto field = [](const std::optional<std::string>& text) {
    // The replace handler writes U+FFFD for invalid UTF-8; the default handler would throw while a
    // failure is being printed.
    return text ? nlohmann::json(*text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                : std::string("absent");
  };
  *out << "{api: " << field(config.api) << ", token: " << field(config.token) << "}";
}

}  // namespace velto::config
