#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::cli {

// The reading of an unsigned 32-bit argument value: an optional sign and
// decimal digits, read as a signed 64-bit number that must lie in
// 0..=4294967295.
struct UnsignedValue {
  std::optional<std::uint32_t> value;  // nullopt: rejected
  std::string reason;                  // why it was rejected
};

UnsignedValue read_unsigned32(std::string_view text);

}  // namespace velto::cli
