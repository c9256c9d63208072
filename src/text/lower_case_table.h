#pragma once

#include <span>

namespace velto::text {

// The Unicode Character Database's lower-case data, generated at build time;
// each table is sorted by code point.
struct SimpleLowerCase {
  char32_t code;
  char32_t lower;
};

// A character that lower-cases to several (U+0130 to "i" and a combining dot).
struct FullLowerCase {
  char32_t code;
  char32_t lower[3];  // unused places hold 0
};

struct CodeRange {
  char32_t first;
  char32_t last;
};

std::span<const SimpleLowerCase> simple_lower_case();
std::span<const FullLowerCase> full_lower_case();
// The Cased and Case_Ignorable properties, for the final-sigma rule.
std::span<const CodeRange> cased_ranges();
std::span<const CodeRange> case_ignorable_ranges();

}  // namespace velto::text
