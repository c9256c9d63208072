#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "config/connection_settings.h"
#include "text/json_declared_reader.h"
#include "text/terminal_form.h"

namespace velto::commands {

struct EnvVar {
  std::string key;
  std::string value;
  bool operator==(const EnvVar&) const = default;
};

// A project's variables in the service's order; the same key may repeat.
using EnvVars = std::vector<EnvVar>;

// A variable read as shown. An entry whose "key" or "value" is missing or no
// text reads as "-" or as empty: fine to show, never to write back.
struct EnvVarList {
  EnvVars vars;
  bool has_placeholders = false;
};

// What is read of each entry of the answer's "vars".
struct EnvVarFields {
  text::JsonField key, value;
};

struct EnvVarsShape {
  using Root = text::NoFields;
  static constexpr const auto& root_members = text::no_fields;
  static constexpr std::string_view list = "vars";
  using Element = EnvVarFields;
  static constexpr text::JsonMembers<EnvVarFields, 2> element_members = {{
      {"key", &EnvVarFields::key},
      {"value", &EnvVarFields::value},
  }};
};

// One entry as read: its key or "-", its value or the empty text, and
// whether either stands in for something that is no text.
struct EnvVarView {
  std::string_view key, value;
  bool is_placeholder = false;
};

// Reads the variables of an answer as it arrives and hands each entry to
// `sink`, which is told to start over when a later "vars" replaces an
// earlier one: `void restart()`, `void take(const EnvVarView&)`.
template <class Sink>
class EnvVarsReader final : public text::JsonListReader<EnvVarsShape, EnvVarsReader<Sink>> {
  using Base = text::JsonListReader<EnvVarsShape, EnvVarsReader<Sink>>;

 public:
  explicit EnvVarsReader(Sink& sink) : Base(*this), sink_(sink) {}

 private:
  friend Base;

  void list_begins() { sink_.restart(); }
  void element(const EnvVarFields& entry) {
    sink_.take({entry.key.text_or("-"), entry.value.text_or(""), !entry.key.is_text() || !entry.value.is_text()});
  }
  void other_element() { sink_.take({"-", "", true}); }

  Sink& sink_;
};

// Keeps the entries whole, for a change that writes them back.
struct EnvVarCollector {
  EnvVarList read;
  void restart() { read = {}; }
  void take(const EnvVarView& entry);
};

// What `env list` prints of the entries, "{key}={value}" lines in `form`,
// made as they arrive so that only the text to print is held, in pieces
// that are never copied as they grow.
struct EnvListText {
  text::TextForm form = text::TextForm::as_sent;
  std::vector<std::string> pieces;
  std::size_t entries = 0;
  void restart();
  void take(const EnvVarView& entry);
};

// The body of a variable write: {"vars":[{"key":…,"value":…},…]}.
Json env_vars_to_json(const EnvVars& vars);

// No list when the answer holds no "vars" array.
std::optional<EnvVarList> read_env_vars(const ConnectionSettings& settings, std::string_view id);
void write_env_vars(const ConnectionSettings& settings, std::string_view id, const EnvVars& vars);

}  // namespace velto::commands
