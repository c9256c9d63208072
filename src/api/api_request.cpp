// Placeholder until the request layer is built.
#include "api/api_request.h"

#include "failure_exit.h"

namespace velto {
Json api_request(const ConnectionSettings&, std::string_view, std::string_view, const std::optional<Json>&) {
  failure_exit("could not reach Veltohub. Check your internet connection.");
}
std::string path_segment(std::string_view text) { return std::string(text); }
}  // namespace velto
