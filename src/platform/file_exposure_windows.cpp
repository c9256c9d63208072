/*
 * Reports no exposure for any path, without looking at it.
 */
#include "platform/file_exposure.h"

namespace velto::platform {

std::optional<ExposedPath> find_exposure(const std::filesystem::path&) { return std::nullopt; }

}  // namespace velto::platform
