/*
 * Checks a JSON push parser against the JSON library's tree parser. Documents go in whole, cut in
 * two and byte by byte through read_in_pieces, which gives back a verdict and a textual trace of
 * the events. The trace of the whole document is the reference for the traces of the split ones,
 * so a piece boundary may change neither the verdict nor the events. Separate cases refuse some
 * members and expect their values to leave no trace. The last tests damage a sample list one byte
 * at a time, fix the exact event order, and feed further pieces after a fault.
 */
#include "text/json_push_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/json.h"
#include "support/json_trace.h"
#include "text/json_depth.h"

namespace velto::api {
namespace {

using test::read_in_pieces;
using test::Reading;
using test::Trace;

// With no cuts the document arrives as one piece, which makes this the reading the split ones are
// measured against.
Reading read_whole(std::string_view document) { return read_in_pieces(document, {}); }

// The cuts are the offsets 1 to size - 1 in ascending order: "[1]" is cut at 1 and 2 and arrives
// as three pieces. A document of one byte or none gets no cuts and is read whole.
Reading read_byte_by_byte(std::string_view document) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < document.size(); ++i) cuts.push_back(i);
  return read_in_pieces(document, cuts);
}

// What the JSON library's parser makes of the document, made as strict as
// velto is: it also takes a byte-order mark, and a NUL byte for the end of
// the input.
bool strict_library_accepts(std::string_view document) {
  // The conditions are tried from left to right. The byte-order mark and the NUL byte have to be
  // ruled out by hand because the library would let them pass, and the nesting depth is measured
  // only on a document that the library has already accepted.
  return !document.starts_with("\xEF\xBB\xBF") && document.find('\0') == std::string_view::npos &&
         Json::accept(document) && text::json_nesting_depth(document) <= text::max_json_depth;
}

// One document with the verdict that both parsers have to reach. The name also becomes the last
// part of the test's name, so it has to be unique in the list and made of letters, digits and
// underscores.
struct ValidityCase {
  const char* name;
  std::string document;
  bool valid;
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ValidityCase& c, std::ostream* os) { *os << c.name; }

class PushParserValidity : public testing::TestWithParam<ValidityCase> {};

// The verdict is checked for each way of cutting, the trace only for valid documents. How many
// events come out before a fault is therefore left open here.
TEST_P(PushParserValidity, MatchesTheTreeParserHoweverTheDocumentIsCut) {
  const ValidityCase& c = GetParam();
  // The expected verdict is itself checked against the library first. ASSERT ends the case at this
  // point, so a wrong table entry isn't mistaken for a parser fault.
  ASSERT_EQ(strict_library_accepts(c.document), c.valid) << "the case itself is wrong";
  Reading whole = read_whole(c.document);
  EXPECT_EQ(whole.valid, c.valid);
  Reading bytes = read_byte_by_byte(c.document);
  EXPECT_EQ(bytes.valid, c.valid);
  if (c.valid) {
    // Equal traces mean that a token spread over many pieces still comes out as one event: the
    // twenty digits of 12345678901234567890 arrive here one by one and have to give the same
    // single number as in the whole reading.
    EXPECT_EQ(bytes.trace, whole.trace);
  }
  // Each inner offset is tried on its own, so a boundary falls once inside each escape, number,
  // literal and UTF-8 sequence of the document. The work grows with the square of the length,
  // which is why the documents are kept short.
  for (std::size_t cut = 1; cut < c.document.size(); ++cut) {
    Reading halves = read_in_pieces(c.document, {cut});
    EXPECT_EQ(halves.valid, c.valid) << "cut at " << cut;
    if (c.valid) {
      EXPECT_EQ(halves.trace, whole.trace) << "cut at " << cut;
    }
    // A refused member's value is read as strictly, without its events.
    EXPECT_EQ(read_in_pieces(c.document, {cut}, true).valid, c.valid) << "refusing, cut at " << cut;
  }
}

// A valid document and the trace expected when the reader turns some members down. A refused
// member still shows its name, because the decision is made on the name; only what follows it is
// missing.
struct RefusedCase {
  const char* name;
  std::string document;
  std::string trace;  // when members of names of odd length are refused
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class PushParserRefusedMembers : public testing::TestWithParam<RefusedCase> {};

TEST_P(PushParserRefusedMembers, GiveNoEventsHoweverTheDocumentIsCut) {
  const RefusedCase& c = GetParam();
  // The third argument turns refusing on. An invalid document ends the test here, since its trace
  // would say nothing about refused members.
  Reading whole = read_in_pieces(c.document, {}, true);
  ASSERT_TRUE(whole.valid);
  EXPECT_EQ(whole.trace, c.trace);
  for (std::size_t cut = 1; cut < c.document.size(); ++cut) {
    EXPECT_EQ(read_in_pieces(c.document, {cut}, true).trace, c.trace) << "cut at " << cut;
  }
  // The last pass cuts at each byte, so that skipping a value has to carry on over many pieces in
  // a row and not just over one boundary.
  std::vector<std::size_t> bytes;
  for (std::size_t i = 1; i < c.document.size(); ++i) bytes.push_back(i);
  EXPECT_EQ(read_in_pieces(c.document, bytes, true).trace, c.trace);
}

// Names of odd length are refused. In "scalars" a and c have length 1, so 1 and "x" are missing,
// while bb and dd have length 2 and keep number<2> and null. Refusing covers the whole value: in
// "nested_refusals" y is refused and the member zz inside it isn't even named, although its length
// is even, and ww right after it is reported again. "deep_refused" has a bb inside the refused
// value as well, and only the outer bb appears.
INSTANTIATE_TEST_SUITE_P(
    Documents, PushParserRefusedMembers,
    testing::Values(
        RefusedCase{"scalars", R"({"a":1,"bb":2,"c":"x","dd":null})",
                    "{ name<a> name<bb> number<2> name<c> name<dd> null } "},
        RefusedCase{"containers", R"({"a":[1,{"bb":2}],"bb":{"a":[]}})", "{ name<a> name<bb> { name<a> } } "},
        RefusedCase{"nested_refusals", R"([{"xx":{"y":{"zz":1},"ww":"t"}}])",
                    "[ { name<xx> { name<y> name<ww> text<t> } } ] "},
        RefusedCase{"texts_with_escapes", R"({"a":"\u00e9\"\\","bb":"\ud83d\ude00"})",
                    "{ name<a> name<bb> text<\xF0\x9F\x98\x80> } "},
        RefusedCase{"deep_refused", R"({"a":[[[[{"bb":[[]]}]]]],"bb":true})", "{ name<a> name<bb> true } "},
        RefusedCase{"last_member_refused", R"({"bb":[],"a":{}})", "{ name<bb> [ ] name<a> } "}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Documents, PushParserValidity,
    testing::Values(
        ValidityCase{"empty_array", "[]", true},
        ValidityCase{"list", R"([{"id":"p1","name":"Shop"},{"id":"p2"}])", true},
        ValidityCase{"spaced", " \t\r\n[ {\n \"a\" : 1 } , [ ] ]\n ", true},
        ValidityCase{"scalars", R"([true,false,null,0,-0,1.5,-2e3,3E+2,4e-2,12345678901234567890])", true},
        ValidityCase{"top_level_number", "42", true},
        ValidityCase{"top_level_string", R"("x")", true},
        ValidityCase{"deep", std::string(300, '[') + std::string(300, ']'), true},
        ValidityCase{"as_deep_as_allowed", std::string(text::max_json_depth, '[') +
                                               std::string(text::max_json_depth, ']'), true},
        ValidityCase{"one_level_too_deep", std::string(text::max_json_depth + 1, '[') +
                                               std::string(text::max_json_depth + 1, ']'), false},
        ValidityCase{"too_deep_in_objects",
                     [] {
                       std::string text;
                       // The loop runs to and including max_json_depth, so it opens one object
                       // more than allowed. The closing braces match that number, which leaves the
                       // depth as the only reason to refuse the document.
                       for (std::size_t i = 0; i <= text::max_json_depth; ++i) text += R"({"a":)";
                       return text + "1" + std::string(text::max_json_depth + 1, '}');
                     }(),
                     false},
        ValidityCase{"escapes", R"(["\"\\\/\b\f\n\r\t","\u00e9\u00C9","\ud83d\ude00","\u0000"])", true},
        ValidityCase{"utf8_letters", "[\"Caf\xC3\xA9 \xCE\x91 \xE6\x9D\xB1 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF\"]", true},
        ValidityCase{"delete_character", "[\"\x7F\"]", true},
        ValidityCase{"duplicate_member", R"({"a":1,"a":2})", true},
        ValidityCase{"tiny_number", "1e-400", true},
        ValidityCase{"long_integer", std::string(300, '9'), true},
        ValidityCase{"empty", "", false},
        ValidityCase{"only_space", "  ", false},
        ValidityCase{"byte_order_mark", "\xEF\xBB\xBF[]", false},
        ValidityCase{"trailing_garbage", "[] x", false},
        ValidityCase{"two_documents", "[][]", false},
        ValidityCase{"unclosed", R"([{"a":1})", false},
        ValidityCase{"cut_in_string", R"(["ab)", false},
        ValidityCase{"trailing_comma", "[1,]", false},
        ValidityCase{"trailing_comma_object", R"({"a":1,})", false},
        ValidityCase{"missing_colon", R"({"a" 1})", false},
        ValidityCase{"unquoted_name", "{a:1}", false},
        ValidityCase{"number_name", "{1:1}", false},
        ValidityCase{"mismatched_close", "[}", false},
        ValidityCase{"single_quotes", "['a']", false},
        ValidityCase{"leading_zero", "[01]", false},
        ValidityCase{"bare_point", "[1.]", false},
        ValidityCase{"point_first", "[.5]", false},
        ValidityCase{"plus_sign", "[+1]", false},
        ValidityCase{"lone_minus", "[-]", false},
        ValidityCase{"empty_exponent", "[1e]", false},
        ValidityCase{"signed_empty_exponent", "[1e+]", false},
        ValidityCase{"hex", "[0x1]", false},
        ValidityCase{"huge_exponent", "[1e400]", false},
        ValidityCase{"huge_negative", "-1e400", false},
        ValidityCase{"huge_integer", std::string(400, '9'), false},
        ValidityCase{"nan", "[NaN]", false},
        ValidityCase{"short_literal", "[tru]", false},
        ValidityCase{"long_literal", "[truex]", false},
        ValidityCase{"capital_literal", "[True]", false},
        ValidityCase{"raw_tab_in_string", "[\"a\tb\"]", false},
        ValidityCase{"raw_newline_in_string", "[\"a\nb\"]", false},
        ValidityCase{"raw_nul_in_string", std::string("[\"a\0b\"]", 7), false},
        // A NUL byte is no white space: it does not end the document.
        ValidityCase{"nul_after_the_document", std::string("[1]\0 x", 5), false},
        ValidityCase{"nul_alone_after_the_document", std::string("[1] \0", 5), false},
        ValidityCase{"nul_after_a_number", std::string("42\0x", 4), false},
        ValidityCase{"nul_right_after_a_number", std::string("42\0", 3), false},
        ValidityCase{"nul_inside_array", std::string("[1,\0]", 5), false},
        ValidityCase{"nul_alone", std::string("\0", 1), false},
        ValidityCase{"unknown_escape", R"(["\x"])", false},
        ValidityCase{"short_unicode_escape", R"(["\u12"])", false},
        ValidityCase{"bad_hex_digit", R"(["\u12G4"])", false},
        ValidityCase{"lone_high_surrogate", R"(["\ud83d"])", false},
        ValidityCase{"high_then_text", R"(["\ud83dx"])", false},
        ValidityCase{"high_then_letter_escape", R"(["\ud83d\n"])", false},
        ValidityCase{"high_then_high", R"(["\ud83d\ud83d"])", false},
        ValidityCase{"lone_low_surrogate", R"(["\ude00"])", false},
        ValidityCase{"stray_continuation", "[\"\x80\"]", false},
        ValidityCase{"overlong_two_bytes", "[\"\xC0\xAF\"]", false},
        ValidityCase{"overlong_three_bytes", "[\"\xE0\x80\xAF\"]", false},
        ValidityCase{"encoded_surrogate", "[\"\xED\xA0\x80\"]", false},
        ValidityCase{"above_unicode", "[\"\xF4\x90\x80\x80\"]", false},
        ValidityCase{"lead_f5", "[\"\xF5\x80\x80\x80\"]", false},
        ValidityCase{"cut_sequence", "[\"\xE6\x9D\"]", false},
        ValidityCase{"sequence_then_ascii", "[\"\xC3x\"]", false},
        ValidityCase{"latin1", "[\"caf\xE9\"]", false},
        ValidityCase{"lead_then_quote", "[\"\xC3\"]", false},
        ValidityCase{"overlong_member_name", "{\"\xC0\xAF\":1}", false},
        ValidityCase{"surrogate_member_value", "{\"a\":\"x\xED\xA0\x80\"}", false},
        ValidityCase{"members_of_every_form",
                     "{\"a\":\"x\",\"b\":\"\\u00e9\",\"\xCE\x94\":\"\xE6\x9D\xB1\",\"d\" :\"y\",\"e\":1,"
                     "\"f\": \"z\",\"g\":\"\",\"\":\"h\", \"i\":\"q\\\"\",\"j\":\"k\"}",
                     true},
        ValidityCase{"letters_in_member_name_and_value", "{\"\xCE\x91\":\"\xE6\x9D\xB1\"}", true},
        ValidityCase{"non_ascii_outside_string", "[\xC3\xA9]", false},
        ValidityCase{"comment", "[] // no", false}),
    [](const testing::TestParamInfo<ValidityCase>& info) { return info.param.name; });

// A list as the service sends it, with something of every kind in it.
const std::string sample_list =
    R"([{"id":"p1","name":"Caf\u00e9 \"Uno\"","slug":"cafe","status":"live","type":"web",)"
    R"("size":-12.5e-1,"tags":["a",true,null],"owner":{"id":7,"ok":false}},)"
    "{\"id\":\"p2\",\"name\":\"\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80\",\"n\":0},[],{}]";

// The expected verdict is asked of the library for each damaged text and not assumed, because many
// changes leave the document valid: a letter inside a name may become another letter, or a byte
// may be replaced by itself.
TEST(PushParserDamage, AgreesWithTheTreeParserOnEveryCutAndChangedByte) {
  // The undamaged sample has to be valid, or most of the comparisons below would only compare
  // refusals.
  ASSERT_TRUE(strict_library_accepts(sample_list));
  // Structural characters, parts of numbers and escapes, a space, control characters, and bytes
  // that continue or start UTF-8 sequences, so that a change can upset each layer of the grammar.
  std::string replacements = "\"\\,:[]{}0e.-+ u\x01\x7F\x80\xC3\xE6\xF0";
  // The NUL byte is appended as a character, since one inside the literal above would end the
  // string there.
  replacements += '\0';
  // The prefixes run from the empty text to the sample without its last byte.
  for (std::size_t at = 0; at < sample_list.size(); ++at) {
    std::string cut = sample_list.substr(0, at);
    EXPECT_EQ(read_whole(cut).valid, strict_library_accepts(cut)) << "cut at " << at;
    for (char replacement : replacements) {
      std::string changed = sample_list;
      changed[at] = replacement;
      EXPECT_EQ(read_whole(changed).valid, strict_library_accepts(changed))
          << "byte " << at << " replaced by " << static_cast<int>(static_cast<unsigned char>(replacement));
    }
  }
}

TEST(PushParserEvents, ReportTheDocumentInOrderWithEscapesResolved) {
  Reading reading = read_byte_by_byte(
      R"([{"na\u006de":"Caf\u00e9\ud83d\ude00","n":[-12.5e-1,{"x":null}],"e":""},"\u0000",true,false,0])");
  EXPECT_TRUE(reading.valid);
  EXPECT_EQ(reading.trace, std::string("[ { name<name> text<Caf\xC3\xA9\xF0\x9F\x98\x80> name<n> [ number<-12.5e-1> { "
                                       "name<x> null } ] name<e> text<> } text<") +
                               std::string(1, '\0') + "> true false number<0> ] ");
}

// After "[1" the number is still open, as more digits could follow, and the piece is accepted. The
// "x" ends the number and is itself the fault.
TEST(PushParserEvents, LaterPiecesAfterAFaultAreIgnored) {
  Trace trace;
  text::JsonPushParser parser(trace);
  EXPECT_TRUE(parser.feed("[1"));
  EXPECT_FALSE(parser.feed("x"));
  EXPECT_FALSE(parser.feed("]"));
  EXPECT_FALSE(parser.finish());
  // The "]" would have closed the array had the parser gone on. Its absence from the trace shows
  // that nothing is reported after the fault.
  EXPECT_EQ(trace.text, "[ number<1> ");
}

}  // namespace
}  // namespace velto::api
