#pragma once

#include <string>
#include <string_view>

#include "api/json.h"
#include "config/connection_settings.h"

namespace velto::api {

// A project's public address is its slug between these two:
// "https://{slug}.veltohub.app".
inline constexpr std::string_view address_before_slug = "https://";
inline constexpr std::string_view address_after_slug = ".veltohub.app";

// What the commands read of the project record whose id, else slug, else
// name matches `project`: its "id", "slug" and "name" where they are texts.
// Ends the run with "no project called '{project}'. Run: velto projects"
// otherwise, also when the list is broken or no array.
Json resolve_project(const config::ConnectionSettings& settings, const std::string& project);

// The slug as it stands between those two. A plain host label (ASCII
// letters, digits, hyphens) stays as it is; every other byte is
// percent-encoded, so a slug can neither end the host early nor name a host
// of its own: at worst the address names no valid host, never one elsewhere.
// `buffer` holds the encoded form when there is one.
std::string_view address_label(std::string_view slug, std::string& buffer);

// "https://{slug}.veltohub.app", the slug as address_label gives it
std::string project_address(const Json& record);

}  // namespace velto::api
