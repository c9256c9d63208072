#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct EnvEdit;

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

// The body of a variable write, {"vars":[{"key":…,"value":…},…]}, written
// as JSON text entry by entry, exactly as the tree of it would be dumped:
// members in name order, compact, invalid UTF-8 replaced.
class EnvVarsBody {
 public:
  EnvVarsBody();
  // Room for `bytes` asked for at once, so that the text is never copied as
  // it grows; room never written to costs no memory.
  void reserve(std::size_t bytes) { text_.reserve(bytes); }
  void clear();
  void add(std::string_view key, std::string_view value);
  std::string take() &&;

 private:
  std::string text_;
  bool has_entries_ = false;
};

std::string env_vars_body(const EnvVars& vars);

// The entries of the answer that `edit` keeps, written into the body that
// writes the change as they arrive, so that a long list is held once, as the
// text to send. An entry whose "key" or "value" is missing or no text reads
// as "-" or as empty: fine to show, never to write back.
class EnvChangeBody {
 public:
  explicit EnvChangeBody(const EnvEdit& edit);
  void restart();
  void take(const EnvVarView& entry);
  bool has_placeholders() const { return has_placeholders_; }
  // The body with `edit`'s own entries after the kept ones.
  std::string take_body() &&;

 private:
  const EnvEdit& edit_;
  EnvVarsBody body_;
  bool has_placeholders_ = false;
};

// A variable write that starts from the list as the service holds it.
struct EnvChange {
  std::string body;
  bool has_placeholders = false;
};

// No change when the answer holds no "vars" array.
std::optional<EnvChange> read_env_change(const config::ConnectionSettings& settings, std::string_view id,
                                         const EnvEdit& edit);
void write_env_vars(const config::ConnectionSettings& settings, std::string_view id, std::string body);

}  // namespace velto::commands
