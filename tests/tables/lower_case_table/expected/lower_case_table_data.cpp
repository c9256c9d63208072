// Generated at build time from the Unicode Character Database.
#include "text/lower_case_table.h"
namespace velto::text {
namespace {
// One code point to one code point, in ascending order.
constexpr SimpleLowerCase simple[] = {
    {0x0041, 0x0061},
    {0x0130, 0x0069},
    {0x01C5, 0x01C6},
    {0x03A3, 0x03C3},
    {0x1E9E, 0x00DF},
    {0x10400, 0x10428},
};
// U+0130 is in both tables: here it keeps the combining dot U+0307 that its simple form, U+0069
// alone, drops.
constexpr FullLowerCase full[] = {
    {0x0130, {0x0069, 0x0307}},
};
// Both ends belong to a range, so a single code point such as U+00AA is written twice.
constexpr CodeRange cased[] = {
    {0x0041, 0x005A},
    {0x00AA, 0x00AA},
    {0x00B5, 0x00B5},
    {0x0345, 0x0345},
};
constexpr CodeRange case_ignorable[] = {
    {0x0027, 0x0027},
    {0x005E, 0x005E},
    {0x02B0, 0x02C1},
};
}
std::span<const SimpleLowerCase> simple_lower_case() { return simple; }
std::span<const FullLowerCase> full_lower_case() { return full; }
std::span<const CodeRange> cased_ranges() { return cased; }
std::span<const CodeRange> case_ignorable_ranges() { return case_ignorable; }
}
