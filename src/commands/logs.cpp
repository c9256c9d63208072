#include "commands/logs.h"

#include <optional>
#include <string>

#include "api/api_request.h"
#include "api/project.h"
#include "commands/log_follow.h"
#include "commands/poll_interval.h"
#include "commands/log_response_reader.h"
#include "config/connection_settings.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/sleep.h"
#include "platform/terminal_form.h"

namespace velto::commands {

namespace {

// The window of 1,000 lines is read as it arrives, without a tree of it.
LogResponse request_log_response(const ConnectionSettings& settings, const std::string& path) {
  LogResponseReader reader;
  if (!api_request_read(settings, "GET", path, reader, platform::StreamedBody::held)) return {};
  return reader.take();
}

}  // namespace

void logs(Logs command) {
  ConnectionSettings settings = connection_settings();
  Json project = resolve_project(settings, command.project);
  std::string path =
      project_path(text_or_dash(project, "id"), "logs?lines=" + std::to_string(log_window(command.lines)));
  LogMode mode = command.follow ? LogMode::follow : LogMode::once;
  const platform::TextForm form = platform::text_form(platform::Stream::standard_output);

  std::optional<LastLogLine> last;
  while (true) {
    show_log_response(request_log_response(settings, path), mode, last, platform::write_stdout, form);
    if (mode == LogMode::once) return;
    platform::flush_stdout();
    platform::end_if_reader_gone();
    platform::sleep_seconds(poll_interval_seconds);
  }
}

}  // namespace velto::commands
