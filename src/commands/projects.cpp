#include "commands/handlers.h"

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
#include "platform/text_form.h"

namespace velto::commands {

void projects(const cli::ParsedCommand&) {
  config::ConnectionSettings settings = config::connection_settings();
  // The list can hold 100,000 projects: the table is built as the body
  // arrives, with neither the whole body nor a tree of it in memory. Its
  // rows are held until the end, so the list is limited as a held answer
  // is: a longer one ends the run with the message for a larger answer.
  ProjectListReader reader;
  if (!api::api_request_read(settings, "GET", "/projects", reader, platform::BodyLimit::max_held)) {
    platform::write_stdout(no_projects_text);
    return;
  }
  reader.write_table([](std::string_view piece) { platform::write_stdout(piece); },
                     platform::text_form(platform::Stream::standard_output));
}

}  // namespace velto::commands
