#include "commands/projects.h"

#include <string>
#include <string_view>

#include "api/api_request.h"
#include "api/json.h"
#include "api/project.h"
#include "commands/project_list_reader.h"
#include "commands/project_table.h"
#include "config/connection_settings.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/terminal_form.h"

namespace velto::commands {

void projects(Projects) {
  ConnectionSettings settings = connection_settings();
  // The list can hold 100,000 projects: the table is built as the body
  // arrives, with neither the whole body nor a tree of it in memory.
  ProjectListReader reader;
  if (!api_request_read(settings, "GET", "/projects", reader, platform::StreamedBody::unlimited)) {
    platform::write_stdout(no_projects_text);
    return;
  }
  reader.write_table([](std::string_view piece) { platform::write_stdout(piece); },
                     platform::text_form(platform::Stream::standard_output));
}

void status(Status command) {
  ConnectionSettings settings = connection_settings();
  Json project = resolve_project(settings, command.project);
  Json deployment = api_request(settings, "GET", project_path(text_or_dash(project, "id"), "deployment"));
  // Printed only now, so a failed request leaves standard output empty.
  platform::write_stdout(
      format_project_status(project, deployment, platform::text_form(platform::Stream::standard_output)));
}

}  // namespace velto::commands
