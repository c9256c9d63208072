#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "api/json_stream.h"

namespace velto {

// Builds the tree of a document from a JsonPushParser's events: the same
// value as the JSON library's own parser gives (a later member of the same
// name wins; integers that fit 64 bits stay integers), at a fraction of its
// cost. The tree is meaningful once the parser has accepted the document.
class JsonTreeBuilder final : public JsonEvents {
 public:
  Json take() { return std::move(root_); }

  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void end_object() override;
  void member_name(std::string_view name) override;
  void string_value(std::string_view text) override;
  void number_value(std::string_view text) override;
  void literal_value(JsonLiteral literal) override;

 private:
  // Puts the next value in its place: the root, the end of the open array,
  // or the open object's member of the last name read.
  Json& put(Json value);

  Json root_;
  std::vector<Json*> open_;
  std::string name_;
};

}  // namespace velto
