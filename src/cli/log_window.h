#pragma once

#include <cstdint>

namespace velto {

// Whatever `--lines` says, one log request asks for at least the first and
// at most the second number of lines; the help page of `logs` says so.
inline constexpr std::uint32_t fewest_log_lines = 20;
inline constexpr std::uint32_t most_log_lines = 1000;

}  // namespace velto
