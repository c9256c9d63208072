#pragma once

// What the streamed readings of the project list must agree with, from the
// list held whole as a tree: the commands never build one.

#include <optional>
#include <string>
#include <string_view>

#include "api/json.h"
#include "text/json_push_parser.h"
#include "api/project_choice.h"
#include "commands/project_table.h"

namespace velto::test {

// The element of a parsed project list that `project` names, chosen as
// resolve_project chooses it, or nullptr.
inline const api::Json* find_project(const api::Json& list, std::string_view project) {
  if (!list.is_array()) return nullptr;
  api::ProjectChoice choice{std::string(project)};
  text::JsonPushParser parser(choice);
  parser.feed(list.dump());
  if (!parser.finish()) return nullptr;
  std::optional<api::ProjectCandidate> found = choice.take();
  return found ? &list[found->index] : nullptr;
}

// What `projects` prints for the service's project list: a heading and one
// row per project, or "No projects yet." when the list is no array or empty.
inline std::string format_project_list(const api::Json& list,
                                       commands::TextForm form = commands::TextForm::as_sent) {
  if (!list.is_array() || list.empty()) return std::string(commands::no_projects_text);
  std::string text;
  commands::append_project_table_heading(text);
  for (const api::Json& record : list) {
    const std::string name = api::text_or_dash(record, "name"), status = api::text_or_dash(record, "status"),
                      type = api::text_or_dash(record, "type"), slug = api::text_or_dash(record, "slug");
    commands::append_project_row(text, {name, status, type, slug}, form);
  }
  return text;
}

}  // namespace velto::test
