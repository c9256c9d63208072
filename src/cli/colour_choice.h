#pragma once

#include <optional>
#include <string>

#include "cli/styled_text.h"
#include "platform/output.h"

namespace velto::cli {

// The environment variables that decide about colour (nullopt: not set).
struct ColourEnvironment {
  std::optional<std::string> no_color{};
  std::optional<std::string> clicolor_force{};
  std::optional<std::string> clicolor{};
  std::optional<std::string> term{};
  std::optional<std::string> ci{};
};

enum class Terminal { no, yes };

Colour decide_colour(const ColourEnvironment& environment, Terminal terminal);

ColourEnvironment colour_environment();

// Whether help pages and reports written to `stream` are coloured in this run.
Colour colour_for(platform::Stream stream);

}  // namespace velto::cli
