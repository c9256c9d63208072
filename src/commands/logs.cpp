/*
 * Prints a project's log once, or keeps polling it. The project is resolved and the path built
 * before the loop, so each poll repeats the same request; its response goes through a
 * LogResponseReader to show_log_response, which writes to standard output. `last` lives outside
 * the loop because it tells one poll what the one before has printed.
 */
#include "commands/handlers.h"

#include <cstdint>
#include <optional>
#include <string>

#include "api/api_request.h"
#include "api/project.h"
#include "commands/log_response_reader.h"
#include "commands/log_window.h"
#include "commands/poll_interval.h"
#include "config/connection_settings.h"
#include "platform/http.h"
#include "platform/output.h"
#include "platform/sleep.h"
#include "platform/text_form.h"

namespace velto::commands {

namespace {

// Read as it arrives, keeping only the window's lines: no tree of the whole answer is made.
LogResponse request_log_response(const config::ConnectionSettings& settings, const std::string& path,
                                 std::uint32_t window) {
  LogResponseReader reader(window);
  // The empty response made here is not marked unavailable, so it prints nothing and leaves the
  // follow state alone.
  if (!api::api_request_read(settings, "GET", path, reader, platform::BodyLimit::max_held)) return {};
  return reader.take();
}

}  // namespace

cli::ArgumentSpec lines_option() {
  // Static, because the returned spec only refers to these texts and they must outlive the call.
  static const std::string help = "Number of lines (" + std::to_string(fewest_log_lines) + " to " +
                                  std::to_string(most_log_lines) + ")";
  static const std::string manual = "How many of the newest lines to ask for: a smaller number asks for " +
                                    std::to_string(fewest_log_lines) + ", a larger one for " +
                                    std::to_string(most_log_lines) + ".";
  return {.id = "lines",
          .kind = cli::ArgumentKind::option,
          .short_name = U'l',
          .long_name = "lines",
          .placeholder = "LINES",
          .value_type = cli::ValueType::unsigned32,
          .count = cli::Count::one,
          .default_value = "100",
          .help = help,
          .manual = manual};
}

void logs(const cli::ParsedCommand& command) {
  config::ConnectionSettings settings = config::connection_settings();
  api::Json project = api::resolve_project(settings, cli::value(command, project_argument));
  // The limited number serves both as the query's "lines" and as the reader's window: 5 becomes
  // 20, 5000 becomes 1000.
  const std::uint32_t lines = log_window(cli::number(command, lines_option()));
  std::string path = api::project_path(api::text_or_dash(project, "id"), "logs?lines=" + std::to_string(lines));
  LogMode mode = cli::present(command, follow_flag) ? LogMode::follow : LogMode::once;
  const text::TextForm form = platform::text_form(platform::Stream::standard_output);

  std::optional<LastLogLine> last;
  while (true) {
    show_log_response(request_log_response(settings, path, lines), mode, last, platform::write_stdout, form);
    // Leaves before the wait, so a single display ends without a pause.
    if (mode == LogMode::once) return;
    platform::end_if_reader_gone();
    platform::sleep_for(poll_interval);
  }
}

}  // namespace velto::commands
