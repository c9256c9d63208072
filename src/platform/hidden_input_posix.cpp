// Placeholder until this seam is built; replaced by its real implementation.
#include "platform/hidden_input.h"
namespace velto::platform {
std::optional<std::string> read_hidden_line() { return std::nullopt; }
}  // namespace velto::platform
