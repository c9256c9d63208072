#include "api/project.h"

#include <optional>
#include <string>
#include <string_view>

#include "api/api_request.h"
#include "text/json_push_parser.h"
#include "api/project_choice.h"
#include "platform/failure_exit.h"
#include "platform/http.h"
#include "platform/text_form.h"

namespace velto {

namespace {

Json project_record(const ProjectCandidate& candidate) {
  Json record = Json::object();
  if (candidate.id) record["id"] = *candidate.id;
  if (candidate.slug) record["slug"] = *candidate.slug;
  if (candidate.name) record["name"] = *candidate.name;
  return record;
}

}  // namespace

Json resolve_project(const ConnectionSettings& settings, const std::string& project) {
  // The list can hold 100,000 projects: it is read as it arrives and only
  // the candidates are kept, never a tree of it.
  ProjectChoice choice(project);
  std::optional<ProjectCandidate> found;
  if (api_request_read(settings, "GET", "/projects", choice, platform::StreamedBody::unlimited)) found = choice.take();
  if (!found) {
    platform::failure_exit("no project called '" + platform::shown(project, platform::Stream::standard_error) +
                 "'. Run: velto projects");
  }
  return project_record(*found);
}

std::string project_address(const Json& record) {
  return std::string(address_before_slug) + text_or_dash(record, "slug") + std::string(address_after_slug);
}

}  // namespace velto
