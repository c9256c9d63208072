/*
 * Checks that the tree built by parse_json_document equals the one the JSON library builds from
 * the same text, in values and in their kinds. A recursive comparison walks both trees side by
 * side and names the first difference. The remaining tests cover the two reasons for a null
 * result, a malformed document and one nested too deeply, with documents generated right at the
 * limit and beyond it.
 */
#include "api/json_tree.h"

#include <gtest/gtest.h>

#include <string>

#include "api/json.h"
#include "text/json_depth.h"

namespace velto::api {
namespace {

// Equal values of equal kinds all the way down: 1 and 1.0 differ here.
testing::AssertionResult same_tree(const Json& a, const Json& b) {
  // The kinds are compared before the values because the library's own == treats numbers of
  // different kinds as equal, so 1e2 read as the whole number 100 would otherwise go unnoticed.
  if (a.type() != b.type()) {
    return testing::AssertionFailure() << a.dump() << " is a " << a.type_name() << ", " << b.dump()
                                       << " a " << b.type_name();
  }
  if (a.is_structured()) {
    // The loop below tests only x against its end, so y stays in range only if both sizes are
    // equal.
    if (a.size() != b.size()) return testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end(); ++x, ++y) {
      if (a.is_object() && x.key() != y.key()) return testing::AssertionFailure() << x.key() << " vs " << y.key();
      if (auto same = same_tree(*x, *y); !same) return same;
    }
    return testing::AssertionSuccess();
  }
  // Only scalars of the same kind get this far, so == compares plain values.
  if (a == b) return testing::AssertionSuccess();
  return testing::AssertionFailure() << a.dump() << " vs " << b.dump();
}

struct TreeCase {
  const char* name;
  std::string document;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class TreeFromEvents : public testing::TestWithParam<TreeCase> {};

// Whatever the API answers, every command sees the tree it always saw.
TEST_P(TreeFromEvents, IsTheJsonLibrarysOwnTree) {
  const std::string& document = GetParam().document;
  // The library's result is computed at run time and not written into the table, so a new case
  // needs only a name and a valid document; parse throws on an invalid one.
  Json expected = Json::parse(document);
  EXPECT_TRUE(same_tree(parse_json_document(document), expected));
}

// The number cases sit at the edges of the 64-bit kinds: 18446744073709551615 is the largest
// unsigned value, and one more has to become a floating-point number. In "later_member_wins" the
// tree keeps {"c":null} for a and "x" for b.
INSTANTIATE_TEST_SUITE_P(
    Documents, TreeFromEvents,
    testing::Values(
        TreeCase{"project_list", R"([{"id":"p1","slug":"shop","name":"Caf\u00e9","status":"live","type":"web"}])"},
        TreeCase{"log_window", R"({"available":true,"lines":[{"ts":"1","local":"10:00","text":"GET / 200"}]})"},
        TreeCase{"later_member_wins", R"({"a":1,"b":[1],"a":{"c":null},"b":"x"})"},
        TreeCase{"whole_numbers", "[0,-0,7,-7,9223372036854775807,-9223372036854775808,18446744073709551615]"},
        TreeCase{"whole_numbers_too_large", "[18446744073709551616,-9223372036854775809,1" + std::string(40, '0') + "]"},
        TreeCase{"fractions_and_exponents", "[1.0,-0.0,1e2,1E+2,-2.5e-3,1e-400,0.1,123456.789e3]"},
        TreeCase{"literals", "[true,false,null]"},
        TreeCase{"nesting", R"({"a":[[],{},[{"b":[[[1]]]}]],"c":{"d":{"e":{}}}})"},
        TreeCase{"escapes", R"(["\"\\\/\b\f\n\r\t\u0000\u00e9\ud83d\ude00"])"},
        TreeCase{"empty_member_name", R"({"":1})"},
        TreeCase{"scalar_document", "\"just text\""},
        TreeCase{"number_document", "-12.5"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

// The last text is given its length, 13, to keep the NUL byte and the brace after it: the object
// takes 11 bytes, and without the length only that valid part would be tested.
TEST(TreeFromEvents, NoDocumentIsNull) {
  for (std::string document : {std::string(), std::string("[1,"), std::string("\xEF\xBB\xBF[]"),
                               std::string("[] []"), std::string("{\"a\" 1}"), std::string("[1e400]"),
                               std::string("{\"a\":[1,2]}\0{", 13)}) {
    EXPECT_TRUE(parse_json_document(document).is_null()) << document;
  }
}

// Arrays and objects in turn, `levels` deep around the number 1.
std::string nested(std::size_t levels) {
  std::string text;
  // Even levels open an array and odd ones an object, so two levels give [{"a":1}].
  for (std::size_t i = 0; i < levels; ++i) text += i % 2 == 0 ? "[" : R"({"a":)";
  text += "1";
  // Closes from the innermost level outwards. The test takes i before it is lowered, so the body
  // sees levels - 1 down to 0 and the unsigned counter ends the loop at zero.
  for (std::size_t i = levels; i-- > 0;) text += i % 2 == 0 ? "]" : "}";
  return text;
}

// As deep as allowed is a value; one level more, or a million, is no document.
TEST(TreeFromEvents, NestingIsLimited) {
  constexpr std::size_t levels = text::max_json_depth;
  Json tree = parse_json_document(nested(levels));
  std::size_t depth = 0;
  const Json* value = &tree;
  // Goes down one level per turn without recursion. The size check makes sure that there is
  // exactly one value to follow before front or find_member is asked for it.
  while (value->is_array() || value->is_object()) {
    ASSERT_EQ(value->size(), 1u);
    value = value->is_array() ? &value->front() : find_member(*value, "a");
    ++depth;
  }
  EXPECT_EQ(depth, levels);
  // Here == is enough: the parsed 1 and Json(1) may be of different integer kinds and still
  // compare equal.
  EXPECT_EQ(*value, Json(1));

  EXPECT_TRUE(parse_json_document(nested(levels + 1)).is_null());
  EXPECT_TRUE(parse_json_document(nested(1'000'000)).is_null());
}

}  // namespace
}  // namespace velto::api
