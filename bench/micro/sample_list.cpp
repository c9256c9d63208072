#include "sample_list.h"

#include <array>
#include <cstdio>

namespace velto::bench {

namespace {

std::string number(std::size_t value) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%06zu", value);
  return digits;
}

}  // namespace

std::string project_name(std::size_t index) {
  static constexpr std::array<const char*, 4> names = {"Load test", "Pr\u00fcfstand", "\u0394\u03bf\u03ba\u03b9\u03bc\u03ae",
                                                       "\u30c6\u30b9\u30c8"};
  return std::string(names[index % names.size()]) + " " + number(index + 1);
}

std::string project_list_body(std::size_t count) {
  static constexpr std::array<const char*, 4> statuses = {"live", "failed", "new", "building"};
  static constexpr std::array<const char*, 3> types = {"web", "worker", "static"};
  std::string body = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) body += ',';
    std::string n = number(i + 1);
    body += R"({"id":"prj_gen)" + n + R"(","slug":"load-test-)" + n + R"(","name":")" + project_name(i) +
            R"(","status":")" + statuses[i % statuses.size()] + R"(","type":")" + types[i % types.size()] +
            R"(","created_at":"2026-12-15T00:48:01Z"})";
  }
  body += "]";
  return body;
}

}  // namespace velto::bench
