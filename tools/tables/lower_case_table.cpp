// Writes the Unicode default lower-case mapping as C++ tables, at build time,
// from the Unicode Character Database that Debian's unicode-data package
// ships: every system then lower-cases alike, with no Unicode library at run
// time.
//   velto-lower-case-table UnicodeData.txt SpecialCasing.txt DerivedCoreProperties.txt OUTPUT
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output_file.h"

namespace velto::tables {
namespace {

// Far above the size of any of the three files.
constexpr std::uintmax_t max_input_bytes = 64u << 20;
// The places of FullLowerCase::lower.
constexpr std::size_t max_full_length = 3;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool only_of(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

bool is_code(std::string_view text) { return !text.empty() && only_of(text, "0123456789ABCDEF"); }

// Simple mappings: field 13 of UnicodeData.txt, where it is given.
std::string simple_entries(std::string_view data) {
  std::string entries;
  for (std::string_view line : split(data, '\n')) {
    const std::vector<std::string_view> fields = split(line, ';');
    if (fields.size() != 15 || !is_code(fields[0]) || !is_code(fields[13])) continue;
    entries.append("    {0x").append(fields[0]).append(", 0x").append(fields[13]).append("},\n");
  }
  return entries;
}

// Full mappings that differ from the simple ones and hold for every language
// and context: SpecialCasing.txt lines without a condition, whose lower-case
// form is more than one character. Nothing when one is longer than the table
// holds.
std::optional<std::string> full_entries(std::string_view special) {
  std::string entries;
  for (std::string_view line : split(special, '\n')) {
    // code; lower; title; upper; # comment
    const std::vector<std::string_view> fields = split(line, ';');
    if (fields.size() < 5 || !is_code(fields[0]) || !fields[4].starts_with(" #")) continue;
    bool well_formed = fields[1].size() > 1;
    for (std::size_t i = 1; i <= 3; ++i) {
      well_formed = well_formed && fields[i].starts_with(' ') && only_of(fields[i], "0123456789ABCDEF ");
    }
    if (!well_formed) continue;
    std::vector<std::string_view> lower;
    for (std::string_view code : split(fields[1], ' ')) {
      if (!code.empty()) lower.push_back(code);
    }
    if (lower.size() < 2) continue;  // one character: the simple mapping already says so
    if (lower.size() > max_full_length) return std::nullopt;
    entries.append("    {0x").append(fields[0]).append(", {");
    for (std::size_t i = 0; i < lower.size(); ++i) entries.append(i == 0 ? "0x" : ", 0x").append(lower[i]);
    entries.append("}},\n");
  }
  return entries;
}

// The ranges of one property in DerivedCoreProperties.txt:
// "first..last ; Property # comment", or one code point alone.
std::string property_ranges(std::string_view properties, std::string_view property) {
  std::string tag = " ";
  tag.append(property).append(" #");
  std::string ranges;
  for (std::string_view line : split(properties, '\n')) {
    const std::size_t separator = line.find(';');
    if (separator == std::string_view::npos || !line.substr(separator + 1).starts_with(tag)) continue;
    std::string_view span = line.substr(0, separator);
    span = span.substr(0, span.find_last_not_of(' ') + 1);
    const std::size_t dots = span.find("..");
    const std::string_view first = span.substr(0, dots);
    const std::string_view last = dots == std::string_view::npos ? first : span.substr(dots + 2);
    if (!is_code(first) || !is_code(last)) continue;
    ranges.append("    {0x").append(first).append(", 0x").append(last).append("},\n");
  }
  return ranges;
}

std::string table_source(const std::string& simple, const std::string& full, const std::string& cased,
                         const std::string& case_ignorable) {
  return "// Generated at build time from the Unicode Character Database.\n"
         "#include \"text/lower_case_table.h\"\n"
         "namespace velto::text {\n"
         "namespace {\n"
         "constexpr SimpleLowerCase simple[] = {\n" + simple + "};\n"
         "constexpr FullLowerCase full[] = {\n" + full + "};\n"
         "constexpr CodeRange cased[] = {\n" + cased + "};\n"
         "constexpr CodeRange case_ignorable[] = {\n" + case_ignorable + "};\n"
         "}\n"
         "std::span<const SimpleLowerCase> simple_lower_case() { return simple; }\n"
         "std::span<const FullLowerCase> full_lower_case() { return full; }\n"
         "std::span<const CodeRange> cased_ranges() { return cased; }\n"
         "std::span<const CodeRange> case_ignorable_ranges() { return case_ignorable; }\n"
         "}\n";
}

int fail(const char* what, const char* path) {
  std::fprintf(stderr, "velto-lower-case-table: %s '%s'\n", what, path);
  return 1;
}

}  // namespace
}  // namespace velto::tables

int main(int argc, char** argv) {
  using namespace velto::tables;
  if (argc != 5) {
    std::fputs("usage: velto-lower-case-table UnicodeData.txt SpecialCasing.txt DerivedCoreProperties.txt OUTPUT\n",
               stderr);
    return 2;
  }
  std::optional<std::string> inputs[3];
  for (int i = 0; i < 3; ++i) {
    inputs[i] = read_input(argv[i + 1], max_input_bytes);
    if (!inputs[i]) return fail("cannot read", argv[i + 1]);
  }
  const std::optional<std::string> full = full_entries(*inputs[1]);
  if (!full) return fail("a lower-case form longer than the table holds in", argv[2]);
  const std::string source = table_source(simple_entries(*inputs[0]), *full, property_ranges(*inputs[2], "Cased"),
                                          property_ranges(*inputs[2], "Case_Ignorable"));
  if (!write_if_changed(argv[4], source)) return fail("cannot write", argv[4]);
  return 0;
}
