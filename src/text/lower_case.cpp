#include <algorithm>
#include <optional>

#include "text/lower_case.h"
#include "text/lower_case_table.h"
#include "text/utf8.h"

namespace velto::text {

namespace {

constexpr char32_t capital_sigma = U'\u03A3';
constexpr char32_t small_sigma = U'\u03C3';
constexpr char32_t final_sigma = U'\u03C2';

bool in_ranges(std::span<const CodeRange> ranges, char32_t c) {
  auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                [](char32_t value, const CodeRange& range) { return value < range.first; });
  return after != ranges.begin() && c <= std::prev(after)->last;
}

// What the final-sigma rule sees of a character. A character that is both
// cased and case-ignorable is skipped as ignorable, as the reference library
// does.
enum class SigmaContext { ignorable, cased, other };

SigmaContext context_of(char32_t c) {
  if (in_ranges(case_ignorable_ranges(), c)) return SigmaContext::ignorable;
  return in_ranges(cased_ranges(), c) ? SigmaContext::cased : SigmaContext::other;
}

// Whether the first character that is not case-ignorable, going from `at`
// in one direction, is cased.
bool cased_before(std::string_view text, std::size_t at) {
  while (at > 0) {
    std::optional<DecodedCharacter> c = decode_before(text, at);
    if (!c) return false;
    SigmaContext context = context_of(c->value);
    if (context != SigmaContext::ignorable) return context == SigmaContext::cased;
    at -= c->length;
  }
  return false;
}

bool cased_after(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    std::optional<DecodedCharacter> c = decode_at(text, at);
    if (!c) return false;
    SigmaContext context = context_of(c->value);
    if (context != SigmaContext::ignorable) return context == SigmaContext::cased;
    at += c->length;
  }
  return false;
}

void append_lower(std::string& out, char32_t c) {
  std::span<const FullLowerCase> full = full_lower_case();
  auto special = std::lower_bound(full.begin(), full.end(), c,
                                  [](const FullLowerCase& entry, char32_t value) { return entry.code < value; });
  if (special != full.end() && special->code == c) {
    for (char32_t lower : special->lower) {
      if (lower != 0) append_utf8(out, lower);
    }
    return;
  }
  std::span<const SimpleLowerCase> simple = simple_lower_case();
  auto entry = std::lower_bound(simple.begin(), simple.end(), c,
                                [](const SimpleLowerCase& e, char32_t value) { return e.code < value; });
  append_utf8(out, entry != simple.end() && entry->code == c ? entry->lower : c);
}

// Appends the lower case of the character beyond ASCII at `at` (a byte that
// begins no character, as it is) and moves `at` past it.
void append_lower_at(std::string& out, std::string_view utf8, std::size_t& at) {
  std::optional<DecodedCharacter> c = decode_at(utf8, at);
  if (!c) {
    out += utf8[at++];
    return;
  }
  if (c->value == capital_sigma) {
    bool is_final = cased_before(utf8, at) && !cased_after(utf8, at + c->length);
    append_utf8(out, is_final ? final_sigma : small_sigma);
  } else {
    append_lower(out, c->value);
  }
  at += c->length;
}

}  // namespace

bool lower_case_equals(std::string_view utf8, std::string_view lowered) {
  std::size_t done = 0;  // bytes of `lowered` matched so far
  std::string character;
  for (std::size_t at = 0; at < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      if (done == lowered.size() || ascii_lower(utf8[at]) != lowered[done]) return false;
      ++done;
      ++at;
      continue;
    }
    character.clear();
    append_lower_at(character, utf8, at);
    if (lowered.substr(done, character.size()) != character) return false;
    done += character.size();
  }
  return done == lowered.size();
}

std::string to_lower(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) {
      out += ascii_lower(utf8[at++]);
      continue;
    }
    append_lower_at(out, utf8, at);
  }
  return out;
}

}  // namespace velto::text
