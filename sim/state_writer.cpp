/*
 * Builds the saved state as one JSON document by appending to a single string: a header with
 * format and version, then each project with its variables, deployment and logs nested inside. The
 * writers share that string and keep no record of their position, so the order of the calls is the
 * order of the text.
 */
#include "state_writer.h"

#include "text/json_string.h"

namespace velto::sim {

namespace {

struct Writer {
  std::string& out;

  void key(const char* name) {
    // The last character tells whether a member came before: after an opening brace no comma is
    // needed, after a value one is. A brace inside a text value cannot mislead this, as the
    // closing quote follows it. The string must not be empty here.
    if (out.back() != '{') out += ',';
    out += '"';
    out += name;
    out += "\":";
  }
  void text(const char* name, const std::string& value) {
    key(name);
    text::append_json_string(out, value);
  }
  void number(const char* name, std::int64_t value) {
    key(name);
    out += std::to_string(value);
  }
  // An absent value becomes null, which keeps it distinct from an empty string.
  void optional_text(const char* name, const std::optional<std::string>& value) {
    key(name);
    if (value) text::append_json_string(out, *value);
    else out += "null";
  }
  template <typename Item, typename WriteItem>
  void list(const char* name, const std::vector<Item>& items, WriteItem write_item) {
    key(name);
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ',';
      write_item(items[i]);
    }
    out += ']';
  }
};

void write_deployment(std::string& out, const Deployment& d) {
  Writer w{out};
  out += '{';
  w.text("id", d.id);
  w.text("trigger", d.trigger);
  w.number("started_ms", d.started_ms);
  w.number("step_ms", d.step_ms);
  w.optional_text("error", d.error);
  w.number("script_emitted", static_cast<std::int64_t>(d.script_emitted));
  w.key("settled");
  out += d.settled ? "true" : "false";
  out += '}';
}

void write_project(std::string& out, const Project& p) {
  Writer w{out};
  out += '{';
  w.text("id", p.id);
  w.text("slug", p.slug);
  w.text("name", p.name);
  w.text("type", p.type);
  w.number("created_ms", p.created_ms);
  w.optional_text("build_failure", p.build_failure);

  // The same writer serves the nested objects, since key looks only at the last character written.
  w.list("env", p.env, [&](const EnvVar& var) {
    out += '{';
    w.text("key", var.key);
    w.text("value", var.value);
    out += '}';
  });

  w.key("deployment");
  if (p.deployment) write_deployment(out, *p.deployment);
  else out += "null";

  w.key("live_since_ms");
  out += p.live_since_ms ? std::to_string(*p.live_since_ms) : "null";
  w.number("runtime_cursor", p.runtime_cursor);

  // Each log line is a pair without member names, such as [1500,"text"], which keeps long logs
  // short.
  w.list("logs", p.logs, [&](const LogLine& line) {
    out += '[';
    out += std::to_string(line.ts_ms);
    out += ',';
    text::append_json_string(out, line.text);
    out += ']';
  });
  out += '}';
}

}  // namespace

std::string state_text(const std::vector<Project>& projects) {
  std::string out;
  out.reserve(projects.size() * 400 + 64);
  out += "{\"format\":";
  text::append_json_string(out, state_format_name);
  out += ",\"version\":" + std::to_string(state_format_version) + ",\"projects\":[";
  for (std::size_t i = 0; i < projects.size(); ++i) {
    if (i > 0) out += ",\n";
    write_project(out, projects[i]);
  }
  out += "]}\n";
  return out;
}

}  // namespace velto::sim
