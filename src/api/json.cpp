#include "api/json.h"

#include "text/json_push_parser.h"
#include "api/json_tree.h"

namespace velto::api {

const Json* find_member(const Json& value, std::string_view member) {
  if (!value.is_object()) return nullptr;
  auto found = value.find(member);
  return found == value.end() ? nullptr : &*found;
}

std::string text_or_dash(const Json& value, std::string_view member) {
  const Json* found = find_member(value, member);
  if (found == nullptr || !found->is_string()) return "-";
  return found->get<std::string>();
}

Json parse_json_document(std::string_view text) {
  // The push parser accepts exactly the strict documents, and building the
  // tree from its events costs a fraction of the JSON library's own parser.
  JsonTreeBuilder tree;
  text::JsonPushParser parser(tree);
  parser.feed(text);
  if (!parser.finish()) return nullptr;
  return tree.take();
}

}  // namespace velto::api
