// Placeholder until this seam is built; replaced by its real implementation.
#include "platform/http.h"
namespace velto::platform {
std::optional<HttpResponse> send_http_request(const HttpRequest&) { return std::nullopt; }
}  // namespace velto::platform
