#pragma once

#include <string>
#include <string_view>

#include "api/json.h"
#include "config/connection_settings.h"

namespace velto {

inline constexpr std::string_view hosting_domain = "veltohub.app";

// What the commands read of the project record whose id, else slug, else
// name matches `project`: its "id", "slug" and "name" where they are texts.
// Ends the run with "no project called '{project}'. Run: velto projects"
// otherwise, also when the list is broken or no array.
Json resolve_project(const ConnectionSettings& settings, const std::string& project);

// The element of a parsed project list that `project` names, chosen as
// resolve_project chooses it, or nullptr. For tests and benchmarks, which
// hold lists as trees; the commands never build one.
const Json* find_project(const Json& list, std::string_view project);

// "https://{slug}.veltohub.app"
std::string project_address(const Json& record);

}  // namespace velto
