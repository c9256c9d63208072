#include "commands/projects.h"

#include <string>

#include "api/api_request.h"
#include "api/json.h"
#include "api/project.h"
#include "commands/project_table.h"
#include "config/connection_settings.h"
#include "platform/output.h"

namespace velto::commands {

void projects(Projects) {
  ConnectionSettings settings = connection_settings();
  Json list = api_request(settings, "GET", "/projects");
  platform::write_stdout(format_project_list(list));
}

void status(Status command) {
  ConnectionSettings settings = connection_settings();
  Json project = resolve_project(settings, command.project);
  Json deployment = api_request(
      settings, "GET", "/projects/" + path_segment(text_or_dash(project, "id")) + "/deployment");
  // Printed only now, so a failed request leaves standard output empty.
  platform::write_stdout(format_project_status(project, deployment));
}

}  // namespace velto::commands
