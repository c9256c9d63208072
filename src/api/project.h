#pragma once

#include <string>
#include <string_view>

#include "api/json.h"
#include "config/connection_settings.h"

namespace velto {

// A project's public address is its slug between these two:
// "https://{slug}.veltohub.app".
inline constexpr std::string_view address_before_slug = "https://";
inline constexpr std::string_view address_after_slug = ".veltohub.app";

// The project record whose id, else slug, else name matches `project`; ends
// the run with "no project called '{project}'. Run: velto projects" otherwise.
Json resolve_project(const ConnectionSettings& settings, const std::string& project);

// The element of the service's project list that `project` names (exact id,
// else slug, else name without regard to case), or nullptr. A list that is
// no array names nothing.
const Json* find_project(const Json& list, std::string_view project);

// "https://{slug}.veltohub.app"
std::string project_address(const Json& record);

}  // namespace velto
