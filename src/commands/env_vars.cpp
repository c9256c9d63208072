#include "commands/env_vars.h"

#include <utility>

#include "api/api_request.h"
#include "api/json.h"
#include "commands/env_edit.h"
#include "platform/http.h"
#include "text/json_string.h"
#include "text/utf8.h"

namespace velto::commands {

namespace {

constexpr std::size_t piece_size = 64 << 10;

constexpr std::string_view opening = R"({"vars":[)";

// A text of the program's own making (a value typed on the command line)
// may hold invalid UTF-8: it is sent with replacement characters, not
// dropped, as a tree dumps it. A text the parser passed is valid.
void append_body_string(std::string& out, std::string_view text) {
  if (text::is_valid_utf8(text)) {
    text::append_json_string(out, text);
  } else {
    out += api::Json(std::string(text)).dump(-1, ' ', false, api::Json::error_handler_t::replace);
  }
}

}  // namespace

void EnvListText::restart() {
  pieces.clear();
  entries = 0;
}

void EnvListText::take(const EnvVarView& entry) {
  if (pieces.empty() || pieces.back().size() >= piece_size) {
    pieces.emplace_back();
    pieces.back().reserve(piece_size + 64);
  }
  std::string& out = pieces.back();
  text::append_shown(out, entry.key, form);
  out += '=';
  text::append_shown(out, entry.value, form);
  out += '\n';
  ++entries;
}

EnvVarsBody::EnvVarsBody() : text_(opening) {}

void EnvVarsBody::clear() {
  text_.resize(opening.size());
  has_entries_ = false;
}

void EnvVarsBody::add(std::string_view key, std::string_view value) {
  if (std::exchange(has_entries_, true)) text_ += ',';
  text_ += R"({"key":)";
  append_body_string(text_, key);
  text_ += R"(,"value":)";
  append_body_string(text_, value);
  text_ += '}';
}

std::string EnvVarsBody::take() && {
  text_ += "]}";
  return std::move(text_);
}

std::string env_vars_body(const EnvVars& vars) {
  EnvVarsBody body;
  for (const EnvVar& var : vars) body.add(var.key, var.value);
  return std::move(body).take();
}

EnvChangeBody::EnvChangeBody(const EnvEdit& edit) : edit_(edit) {
  // The body is never longer than the answer it comes from, which is held
  // to the limit on a held body: each entry is written as tightly as JSON
  // allows, and a change only drops entries before it adds its own few.
  body_.reserve(platform::max_held_body_bytes);
}

void EnvChangeBody::restart() {
  body_.clear();
  has_placeholders_ = false;
}

void EnvChangeBody::take(const EnvVarView& entry) {
  has_placeholders_ = has_placeholders_ || entry.is_placeholder;
  if (edit_.keeps(entry.key)) body_.add(entry.key, entry.value);
}

std::string EnvChangeBody::take_body() && {
  for (const EnvVar& var : edit_.added) body_.add(var.key, var.value);
  return std::move(body_).take();
}

std::optional<EnvChange> read_env_change(const config::ConnectionSettings& settings, std::string_view id,
                                         const EnvEdit& edit) {
  EnvChangeBody change(edit);
  EnvVarsReader reader(change);
  if (!api::api_request_read(settings, "GET", api::project_path(id, "env"), reader, platform::BodyLimit::max_held) ||
      !reader.has_list()) {
    return std::nullopt;
  }
  const bool has_placeholders = change.has_placeholders();
  return EnvChange{std::move(change).take_body(), has_placeholders};
}

void write_env_vars(const config::ConnectionSettings& settings, std::string_view id, std::string body) {
  // Nothing of the answer is read beyond its status.
  api::api_request_record<text::NoFields, text::no_fields>(settings, "PUT", api::project_path(id, "env"),
                                                           std::move(body));
}

}  // namespace velto::commands
