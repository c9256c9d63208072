// Placeholder until project resolution is built.
#include "api/project.h"

#include "failure_exit.h"

namespace velto {
Json resolve_project(const ConnectionSettings&, const std::string& project) {
  failure_exit("no project called '" + project + "'. Run: velto projects");
}
std::string project_address(const Json& record) {
  return "https://" + text_or_dash(record, "slug") + "." + std::string(hosting_domain);
}
}  // namespace velto
