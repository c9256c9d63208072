/*
 * Converts text to an unsigned 32-bit number or gives the reason it cannot. The digits are
 * gathered in 64 bits and compared with the 32-bit range only at the end, so a number that is
 * merely out of range can be quoted in its report.
 */
#include "cli/unsigned_value.h"

#include <limits>

namespace velto::cli {

namespace {

UnsignedValue rejected(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

UnsignedValue read_unsigned32(std::string_view text) {
  if (text.empty()) return rejected("cannot parse integer from empty string");
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
    if (digits.empty()) return rejected("invalid digit found in string");
  }
  // Magnitude limit of a signed 64-bit number of this sign.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  // Character by character: a bad digit is reported before an overflow at it.
  for (char c : digits) {
    if (c < '0' || c > '9') return rejected("invalid digit found in string");
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so magnitude never exceeds limit. For a limit ending in 807, the
    // largest prefix 922337203685477580 accepts a 7 as its next digit but not an 8.
    if (magnitude > (limit - digit) / 10) {
      return rejected(negative ? "number too small to fit in target type"
                               : "number too large to fit in target type");
    }
    magnitude = magnitude * 10 + digit;
  }
  constexpr std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
  // "-5" is rejected as "-5 is not in 0..=4294967295", while "-0" passes and gives 0.
  if (negative && magnitude != 0) {
    std::string number = "-";
    number += std::to_string(magnitude);
    return rejected(number + " is not in 0..=" + std::to_string(largest));
  }
  if (magnitude > largest) {
    return rejected(std::to_string(magnitude) + " is not in 0..=" + std::to_string(largest));
  }
  return {static_cast<std::uint32_t>(magnitude), ""};
}

}  // namespace velto::cli
