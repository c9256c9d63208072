// Placeholder until this seam is built; replaced by its real implementation.
#include "platform/unicode.h"
namespace velto::platform {
std::string to_lower(std::string_view utf8) { return std::string(utf8); }
}  // namespace velto::platform
