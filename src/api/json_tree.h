#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "text/json_reader.h"

namespace velto::api {

// Builds the tree of a document from a text::JsonPushParser's events: the same
// value as the JSON library's own parser gives (a later member of the same
// name wins; integers that fit 64 bits stay integers), at a fraction of its
// cost. The tree is meaningful once the parser has accepted the document.
class JsonTreeBuilder final : public text::JsonReader<JsonTreeBuilder> {
 public:
  Json take() { return std::move(root_); }

 private:
  friend class text::JsonReader<JsonTreeBuilder>;

  void value(std::size_t depth, const text::JsonValue& value);
  void end_container(std::size_t depth, text::JsonKind kind);
  // Every member is wanted here, its name kept whole rather than as a key.
  std::size_t member_key(std::size_t depth, std::string_view name);

  // Puts the next value in its place: the root, the end of the open array,
  // or the open object's member of the last name read.
  Json& put(Json value);

  Json root_;
  std::vector<Json*> open_;
  std::string name_;
};

}  // namespace velto::api
