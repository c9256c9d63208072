#include "api/json.h"

namespace velto {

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
  // The parser would silently skip a byte-order mark; a document must not have one.
  if (text.starts_with("\xEF\xBB\xBF")) return nullptr;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return nullptr;
  return value;
}

}  // namespace velto
