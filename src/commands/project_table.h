#pragma once

#include <string>

#include "api/json.h"

namespace velto::commands {

// What `projects` prints for the service's project list: a heading and one
// row per project, or "No projects yet." when the list is no array or empty.
std::string format_project_list(const Json& list);

// What `status` prints for a project record and its deployment record.
std::string format_project_status(const Json& project, const Json& deployment);

}  // namespace velto::commands
