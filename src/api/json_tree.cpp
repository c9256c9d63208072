#include "api/json_tree.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace velto::api {

namespace {

// The number as the JSON library reads it: a whole number that fits a
// 64-bit integer (unsigned when not negative) stays whole, all else is a
// double.
Json number(std::string_view text) {
  bool whole = text.find_first_of(".eE") == std::string_view::npos;
  if (whole && text.front() == '-') {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  } else if (whole) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  // strtod in the C locale, which velto never changes.
  return std::strtod(std::string(text).c_str(), nullptr);
}

}  // namespace

Json& JsonTreeBuilder::put(Json value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return root_;
  }
  Json& container = *open_.back();
  if (container.is_array()) {
    auto& array = container.get_ref<Json::array_t&>();
    array.push_back(std::move(value));
    return array.back();
  }
  // Members usually arrive in name order, so the hint at the end saves the
  // search; a name seen before gets the later value.
  auto& object = container.get_ref<Json::object_t&>();
  return object.insert_or_assign(object.end(), name_, std::move(value))->second;
}

void JsonTreeBuilder::value(std::size_t, const text::JsonValue& value) {
  switch (value.kind) {
    case text::JsonKind::array: open_.push_back(&put(Json::array())); break;
    case text::JsonKind::object: open_.push_back(&put(Json::object())); break;
    case text::JsonKind::string: put(Json::string_t(value.text)); break;
    case text::JsonKind::number: put(number(value.text)); break;
    case text::JsonKind::literal:
      if (value.literal == text::JsonLiteral::null_value) put(nullptr);
      else put(value.literal == text::JsonLiteral::true_value);
      break;
  }
}

void JsonTreeBuilder::end_container(std::size_t, text::JsonKind) { open_.pop_back(); }

std::size_t JsonTreeBuilder::member_key(std::size_t, std::string_view name) {
  name_.assign(name);
  return 0;
}

}  // namespace velto::api
