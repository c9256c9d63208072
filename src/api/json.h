#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velto::api {

// Objects keep their members in ascending name order, and dump() writes them
// compactly in that order, as every request body must be.
using Json = nlohmann::json;

// The member `member` of `value`, or nullptr when `value` is no object or has
// no such member.
const Json* find_member(const Json& value, std::string_view member);

// The member's text when it is a JSON string, otherwise "-".
std::string text_or_dash(const Json& value, std::string_view member);

// One strict JSON document: JSON null for anything else (empty, cut off,
// a leading byte-order mark, trailing garbage, invalid UTF-8).
Json parse_json_document(std::string_view text);

}  // namespace velto::api
