/*
 * Checks the client's input and turns it into typed values, or into a BadRequest whose message
 * says what was wrong. Both body parsers share a JSON step that reports failure as a discarded
 * value, so they must test for that before looking inside. Nothing here changes any state.
 */
#include "request_bodies.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "text/json_depth.h"

namespace velto::sim {

namespace {

using nlohmann::json;

// No request the simulator takes nests deeper than two levels; a body that
// nests deeper than this is refused before the JSON parser spends memory on
// each of its levels.
constexpr std::size_t max_body_depth = 512;

// The body as JSON; discarded when it is not JSON or nests too deeply.
json parse_body(const std::string& body) {
  if (text::json_nesting_depth(body) > max_body_depth) return json(json::value_t::discarded);
  return json::parse(body, nullptr, /*allow_exceptions=*/false);
}

// Plain ASCII ranges don't depend on the locale and take a negative char, so the bytes of a letter
// such as "é" are refused.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "_A1" passes; "1A", "A-B" and the empty string fail.
bool is_valid_var_name(const std::string& name) {
  if (name.empty() || is_ascii_digit(name.front())) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; });
}

std::variant<std::vector<EnvVar>, BadRequest> parse_env_body(const std::string& body) {
  const json doc = parse_body(body);
  if (doc.is_discarded()) return BadRequest{"request body is not valid JSON"};
  // The order of the tests matters: looking up a missing key in a const json with [] is undefined,
  // so contains comes first.
  if (!doc.is_object() || !doc.contains("vars") || !doc["vars"].is_array()) {
    return BadRequest{"request body must be an object with a \"vars\" array"};
  }
  std::vector<EnvVar> vars;
  const json& list = doc["vars"];
  // The first bad item refuses the whole list, with its index counted from 0. Repeated keys are
  // kept in order, and an empty array gives an empty list.
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& item = list[i];
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() ||
        !item.contains("value") || !item["value"].is_string()) {
      return BadRequest{"vars[" + std::to_string(i) +
                        "] must be an object with the strings \"key\" and \"value\""};
    }
    auto key = item["key"].get<std::string>();
    if (!is_valid_var_name(key)) {
      return BadRequest{"'" + key + "' is not a valid variable name"};
    }
    vars.push_back({std::move(key), item["value"].get<std::string>()});
  }
  return vars;
}

std::variant<std::string, BadRequest> parse_deploy_body(const std::string& body) {
  const std::string fallback = "api";
  // A blank body is not valid JSON, so it has to be caught before parsing.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return fallback;
  const json doc = parse_body(body);
  if (doc.is_discarded()) return BadRequest{"request body is not valid JSON"};
  if (!doc.is_object()) return BadRequest{"request body must be a JSON object"};
  auto it = doc.find("trigger");
  if (it == doc.end()) return fallback;
  if (!it->is_string()) return BadRequest{"\"trigger\" must be a string"};
  auto trigger = it->get<std::string>();
  if (trigger.empty()) return fallback;
  return trigger;
}

// A null pointer means the parameter is absent; an empty string is a value and is refused.
std::variant<std::size_t, BadRequest> parse_lines_param(const std::string* text) {
  if (!text) return default_log_window;
  const std::string& s = *text;
  const bool negative = !s.empty() && s.front() == '-';
  const std::size_t digits_from = negative ? 1 : 0;
  if (s.size() == digits_from ||
      !std::all_of(s.begin() + static_cast<std::ptrdiff_t>(digits_from), s.end(), is_ascii_digit)) {
    return BadRequest{"'lines' must be a whole number"};
  }
  // A negative number of any length becomes the lower bound without being converted.
  if (negative) return std::size_t{1};
  // Any number longer than four digits (after leading zeros) is above the cap.
  const auto significant = s.find_first_not_of('0');
  if (significant == std::string::npos) return std::size_t{1};
  if (s.size() - significant > 4) return max_log_window;
  // At most four digits are left, so stoul can't overflow: "00250" gives 250 and "5000" is clamped
  // to 1000.
  const auto n = static_cast<std::size_t>(std::stoul(s.substr(significant)));
  return std::clamp<std::size_t>(n, 1, max_log_window);
}

}  // namespace velto::sim
