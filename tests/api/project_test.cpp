/*
 * Checks how a project is picked from a parsed list and how its web address is made from its slug.
 * The first half looks up an argument with find_project and turns the returned pointer into a
 * position, so that two records with equal names can be told apart. The second half expects
 * letters, digits and hyphens of a slug to be kept and other bytes to be percent-encoded, so the
 * slug stays a single label in front of the hosting domain. A final test goes through each byte
 * value at each position of slugs of several lengths.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "api/project.h"
#include "support/project_reference.h"

namespace velto::api {
namespace {

using test::find_project;

// The position of the element that `project` names, or nullopt.
std::optional<std::size_t> found_index(const Json& list, const std::string& project) {
  const Json* found = find_project(list, project);
  // Returning here also keeps the loop from indexing a list that is really null or a string, for
  // which the cases expect no match.
  if (found == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Compares addresses, not values, as equal records could stand at several positions. This
    // relies on find_project returning a pointer into the list itself; a pointer to a copy would
    // end in the failure below.
    if (&list[i] == found) return i;
  }
  ADD_FAILURE() << "result is not an element of the list";
  return std::nullopt;
}

// The list is JSON text and need not be an array: some cases pass an object, null or a string and
// expect no match.
struct ResolutionCase {
  const char* name;
  const char* list;
  std::string project;
  std::optional<std::size_t> index;
};

void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class FindProject : public testing::TestWithParam<ResolutionCase> {};

TEST_P(FindProject, PicksByIdThenSlugThenName) {
  const ResolutionCase& c = GetParam();
  Json list = Json::parse(c.list);
  EXPECT_EQ(found_index(list, c.project), c.index);
}

// "shop" is the slug and, without case, the name of element 0, but the id of element 1. The
// argument "shop" therefore gives 1, while "SHOP" can't be an id and falls back to the slug at 0.
constexpr const char* shop_and_other =
    R"([{"id":"p1","slug":"shop","name":"Shop"},{"id":"shop","slug":"other","name":"Other"}])";
// In lower case the last letter of this name becomes the final sigma, U+03C2, and not the medial
// one, which decides the three sigma cases below.
constexpr const char* greek = R"([{"id":"g","slug":"g","name":"ΟΔΟΣ"}])";
constexpr std::nullopt_t none = std::nullopt;

// Only strings take part in the comparison. The id 42 as a number isn't found by "42", but a slug
// "42" in the same record is, and a slug 5 is passed over so that the name "5" can match. Elements
// that aren't objects are skipped but still counted, which is why the match in
// "non_objects_skipped" is at 4.
INSTANTIATE_TEST_SUITE_P(
    Lists, FindProject,
    testing::Values(
        ResolutionCase{"id_beats_earlier_slug", shop_and_other, "shop", 1},
        ResolutionCase{"slug_without_case", shop_and_other, "SHOP", 0},
        ResolutionCase{"slug_before_any_name", shop_and_other, "Other", 1},
        ResolutionCase{"id_exact", shop_and_other, "p1", 0},
        ResolutionCase{"id_is_case_sensitive", shop_and_other, "P1", none},
        ResolutionCase{"leading_space", shop_and_other, " shop", none},
        ResolutionCase{"trailing_space", shop_and_other, "shop ", none},
        ResolutionCase{"no_prefix_matching", shop_and_other, "sho", none},
        ResolutionCase{"empty_argument", shop_and_other, "", none},
        ResolutionCase{"space_in_list_matches_same_space",
                       R"([{"id":"a","slug":"a","name":" Padded "}])", " padded ", 0},
        ResolutionCase{
            "slug_beats_earlier_name",
            R"([{"id":"1","slug":"x","name":"target"},{"id":"2","slug":"target","name":"y"}])",
            "target", 1},
        ResolutionCase{
            "first_of_same_names",
            R"([{"id":"a","slug":"a1","name":"Twin"},{"id":"b","slug":"b1","name":"Twin"}])",
            "twin", 0},
        ResolutionCase{"accented_name_lower", R"([{"id":"c","slug":"cafe","name":"Café Ünö"}])",
                       "café ünö", 0},
        ResolutionCase{"accented_name_upper", R"([{"id":"c","slug":"cafe","name":"Café Ünö"}])",
                       "CAFÉ ÜNÖ", 0},
        ResolutionCase{"accents_matter", R"([{"id":"c","slug":"cafe","name":"Café Ünö"}])",
                       "cafe uno", none},
        ResolutionCase{"final_sigma_both_sides", greek, "ΟΔΟΣ", 0},
        ResolutionCase{"final_sigma_typed_lower", greek, "οδο\u03c2", 0},
        // Conversion, not folding: a medial sigma at the end is a different text.
        ResolutionCase{"medial_sigma_does_not_match_final", greek, "οδοσ", none},
        ResolutionCase{"numeric_id_not_matched_as_id",
                       R"([{"id":42,"slug":"answer","name":"Answer"}])", "42", none},
        ResolutionCase{"numeric_id_found_by_slug", R"([{"id":42,"slug":"42","name":"Answer"}])",
                       "42", 0},
        ResolutionCase{"non_string_slug_skipped", R"([{"id":"x","slug":5,"name":"5"}])", "5", 0},
        ResolutionCase{"non_objects_skipped",
                       R"(["shop",null,3,["shop"],{"id":"x","slug":"shop"}])", "shop", 4},
        ResolutionCase{"empty_list", "[]", "shop", none},
        ResolutionCase{"object_instead_of_list", R"({"id":"shop","slug":"shop"})", "shop", none},
        ResolutionCase{"null_list", "null", "shop", none},
        ResolutionCase{"string_list", R"("shop")", "shop", none}),
    [](const testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

TEST(ProjectAddress, BuiltFromTheSlug) {
  EXPECT_EQ(project_address(Json::parse(R"({"slug":"shop"})")), "https://shop.veltohub.app");
}

// A record without a string slug still gets an address, with "-" as its label. That holds for a
// missing slug, a slug of another kind and a record that is null.
TEST(ProjectAddress, DashWithoutStringSlug) {
  EXPECT_EQ(project_address(Json::parse(R"({"id":"x"})")), "https://-.veltohub.app");
  EXPECT_EQ(project_address(Json::parse(R"({"slug":7})")), "https://-.veltohub.app");
  EXPECT_EQ(project_address(nullptr), "https://-.veltohub.app");
}

// The slug is a string of raw bytes, which may include control characters or a NUL byte; the
// address is the full expected text.
struct SlugCase {
  const char* name;
  std::string slug;
  std::string address;
};

void PrintTo(const SlugCase& c, std::ostream* os) { *os << c.name; }

class AddressOfSlug : public testing::TestWithParam<SlugCase> {};

// Whatever the slug, the host ends in the hosting domain and nothing before
// it can start a user part, a port, a path or another label.
TEST_P(AddressOfSlug, NamesAHostUnderTheHostingDomain) {
  // The record is built directly and not parsed from text, so the slug's bytes need no JSON
  // escaping on the way in.
  Json record = Json::object();
  record["slug"] = GetParam().slug;
  const std::string address = project_address(record);
  EXPECT_EQ(address, GetParam().address);
  // Both ends have to be confirmed before the label is cut out: on a shorter address the unsigned
  // subtraction below would wrap around.
  ASSERT_TRUE(address.starts_with("https://") && address.ends_with(".veltohub.app")) << address;
  const std::string label = address.substr(8, address.size() - 8 - 13);
  // The percent sign is allowed because it starts the encoded bytes. A full stop, colon, slash or
  // @ in the label would mean that a byte was left unencoded.
  EXPECT_EQ(label.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-%"),
            std::string::npos)
      << label;
}

// A full stop is encoded as well, since it would otherwise begin another label. A percent sign in
// the slug becomes %25, so "%2F" turns into "%252F" and decoding it gives back the slug as it was,
// not a slash.
INSTANTIATE_TEST_SUITE_P(
    Slugs, AddressOfSlug,
    testing::Values(
        SlugCase{"plain_label", "shop", "https://shop.veltohub.app"},
        SlugCase{"letters_digits_hyphens_kept", "My-Shop-2", "https://My-Shop-2.veltohub.app"},
        SlugCase{"empty", "", "https://.veltohub.app"},
        SlugCase{"user_part_and_path", "shop.veltohub.app@evil.example/login#",
                 "https://shop%2Eveltohub%2Eapp%40evil%2Eexample%2Flogin%23.veltohub.app"},
        SlugCase{"full_stop", "a.b", "https://a%2Eb.veltohub.app"},
        SlugCase{"port", "evil.example:443", "https://evil%2Eexample%3A443.veltohub.app"},
        SlugCase{"query_and_backslash", "x?y\\z", "https://x%3Fy%5Cz.veltohub.app"},
        SlugCase{"percent_itself", "%2F", "https://%252F.veltohub.app"},
        SlugCase{"space", "my shop", "https://my%20shop.veltohub.app"},
        SlugCase{"non_ascii_bytes", "caf\xc3\xa9", "https://caf%C3%A9.veltohub.app"},
        SlugCase{"control_characters", "\x1b[2J\n", "https://%1B%5B2J%0A.veltohub.app"},
        SlugCase{"nul_byte", std::string("a\0b", 3), "https://a%00b.veltohub.app"}),
    [](const testing::TestParamInfo<SlugCase>& info) { return info.param.name; });

// Slugs are looked at eight bytes at a time: each byte value, in each place
// of slugs shorter than, as long as and longer than those eight, must be
// kept or encoded as it is alone.
TEST(AddressOfSlug, EachByteInEachPlaceAsAlone) {
  const std::string plain = "aZ09-zA9";  // the ends of each kind of label byte
  // Works out the expected text for one byte without the function under test. The parameter is
  // unsigned because isalnum is undefined for negative values other than EOF, and the limit of
  // 0x80 rules out letters that a locale might add above ASCII.
  auto alone = [](unsigned char byte) {
    if (std::isalnum(byte) != 0 && byte < 0x80) return std::string(1, static_cast<char>(byte));
    if (byte == '-') return std::string("-");
    // Room for the percent sign, two hex digits and the closing NUL that snprintf writes.
    char encoded[4];
    std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
    return std::string(encoded);
  };
  // One buffer serves all the calls, so text left in it by an earlier slug must not show up in a
  // later result.
  std::string buffer;
  // The sizes run from 1 to 2 * 8 + 3 = 19, which takes in slugs below eight bytes, exactly eight,
  // exactly sixteen, and two full groups with a rest of up to three.
  for (std::size_t size = 1; size <= 2 * plain.size() + 3; ++size) {
    std::string slug;
    for (std::size_t i = 0; i < size; ++i) slug += plain[i % plain.size()];
    // A slug made only of label bytes has to come back unchanged before single bytes are altered.
    EXPECT_EQ(address_label(slug, buffer), slug);
    for (std::size_t at = 0; at < size; ++at) {
      // The counter is wider than a byte so that it can reach 256 and end the loop.
      for (unsigned byte = 0; byte < 256; ++byte) {
        std::string changed = slug;
        changed[at] = static_cast<char>(byte);
        // Only the changed place may differ from the plain slug. With size 3, place 1 and a full
        // stop, "aZ0" becomes "a.0" and the expected label is "a%2E0".
        const std::string expected = slug.substr(0, at) + alone(static_cast<unsigned char>(byte)) + slug.substr(at + 1);
        // ASSERT stops at the first mismatch, as a single fault could otherwise be reported
        // thousands of times from these nested loops.
        ASSERT_EQ(address_label(changed, buffer), expected) << "byte " << byte << " at " << at << " of " << size;
      }
    }
  }
}

}  // namespace
}  // namespace velto::api
