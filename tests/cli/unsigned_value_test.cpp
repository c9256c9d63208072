/*
 * Checks how text becomes an unsigned 32-bit number, and which reason is given when it does not.
 * Each case hands one text to read_unsigned32 and states either the value or the exact reason. The
 * cases show two limits: a number within the signed 64-bit range but outside 0 to 4294967295 is
 * named in the reason, and one beyond 64 bits gets a general message.
 */
#include <gtest/gtest.h>

#include "cli/unsigned_value.h"

namespace velto::cli {
namespace {

struct Reading {
  std::string text;
  // Empty when the text must be refused; only then does the reason count.
  std::optional<std::uint32_t> value;
  std::string reason;
};

void PrintTo(const Reading& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class UnsignedReading : public ::testing::TestWithParam<Reading> {};

TEST_P(UnsignedReading, ReadsOrExplains) {
  const Reading& c = GetParam();
  UnsignedValue read = read_unsigned32(c.text);
  EXPECT_EQ(read.value, c.value);
  // The reason is not compared after a successful reading, so the cases leave it empty there.
  if (!c.value) {
    EXPECT_EQ(read.reason, c.reason);
  }
}

const std::string digit = "invalid digit found in string";
const std::string large = "number too large to fit in target type";
const std::string small = "number too small to fit in target type";

// A sign is allowed once and needs a digit after it, so "+50" is 50 and "-0" is 0, but "+-5"
// fails. The reason shows the number as read, without plus sign or leading zeros: "-007" becomes
// -7. The order of reading decides the last two cases: twenty nines overflow before the x is
// reached, while 922337203685477580 still fits, so there the x is the fault.
INSTANTIATE_TEST_SUITE_P(
    Lines, UnsignedReading,
    ::testing::Values(
        Reading{"0", 0u, ""}, Reading{"100", 100u, ""}, Reading{"+50", 50u, ""},
        Reading{"-0", 0u, ""}, Reading{"007", 7u, ""},
        Reading{"4294967295", 4294967295u, ""},
        Reading{"", std::nullopt, "cannot parse integer from empty string"},
        Reading{"+", std::nullopt, digit}, Reading{"-", std::nullopt, digit},
        Reading{"+-5", std::nullopt, digit}, Reading{"5 ", std::nullopt, digit},
        Reading{"1e3", std::nullopt, digit}, Reading{"0x10", std::nullopt, digit},
        Reading{"\xd9\xa3", std::nullopt, digit},  // an Arabic-Indic digit
        Reading{"4294967296", std::nullopt, "4294967296 is not in 0..=4294967295"},
        Reading{"+04294967296", std::nullopt,
                "4294967296 is not in 0..=4294967295"},
        Reading{"-5", std::nullopt, "-5 is not in 0..=4294967295"},
        Reading{"-007", std::nullopt, "-7 is not in 0..=4294967295"},
        Reading{"9223372036854775807", std::nullopt,
                "9223372036854775807 is not in 0..=4294967295"},
        Reading{"9223372036854775808", std::nullopt, large},
        Reading{"-9223372036854775808", std::nullopt,
                "-9223372036854775808 is not in 0..=4294967295"},
        Reading{"-9223372036854775809", std::nullopt, small},
        Reading{"18446744073709551616", std::nullopt, large},
        // Read left to right: what goes wrong first is reported.
        Reading{"99999999999999999999x", std::nullopt, large},
        Reading{"922337203685477580x", std::nullopt, digit}));

}  // namespace
}  // namespace velto::cli
