#include "text/json_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/json_trace.h"

namespace velto {
namespace {

const char* kind_name(text::JsonKind kind) {
  switch (kind) {
    case text::JsonKind::array: return "array";
    case text::JsonKind::object: return "object";
    case text::JsonKind::string: return "string";
    case text::JsonKind::number: return "number";
    case text::JsonKind::literal: return "literal";
  }
  return "?";
}

// Writes down what a reader is told: each value with its depth, its text
// and, inside an object, the member it belongs to ("-" for one not asked
// for). It asks for "a" and "b" at depth 1 only, and keeps its own stack of
// open containers to tell whether a value lies in an object.
class Recorder final : public text::JsonReader<Recorder> {
 public:
  std::string text;

 private:
  friend class text::JsonReader<Recorder>;

  void value(std::size_t depth, const text::JsonValue& value) {
    text += std::to_string(depth) + ":" + kind_name(value.kind);
    if (!value.text.empty()) text += "<" + std::string(value.text) + ">";
    if (!open_.empty() && open_.back() == text::JsonKind::object) {
      text += member() == no_member ? " -" : member() == 0 ? " a" : " b";
    }
    text += "; ";
    if (value.kind == text::JsonKind::array || value.kind == text::JsonKind::object) open_.push_back(value.kind);
  }

  void end_container(std::size_t depth, text::JsonKind kind) {
    EXPECT_EQ(open_.size(), depth + 1);
    EXPECT_EQ(open_.back(), kind);
    open_.pop_back();
    text += "end " + std::to_string(depth) + ":" + kind_name(kind) + "; ";
  }

  std::size_t member_key(std::size_t depth, std::string_view name) {
    return depth == 1 ? key_among(name, {"a", "b"}) : no_member;
  }

  std::vector<text::JsonKind> open_;
};

struct ReaderCase {
  const char* name;
  std::string document;
  std::string told;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderIsTold : public testing::TestWithParam<ReaderCase> {};

// Whole or byte by byte, the document tells the reader the same.
TEST_P(ReaderIsTold, DepthAndMemberOfEachValue) {
  const ReaderCase& c = GetParam();
  for (std::size_t piece_size : {c.document.size() + 1, std::size_t{1}}) {
    Recorder recorder;
    ASSERT_TRUE(test::feed_in_pieces_of(recorder, c.document, piece_size));
    EXPECT_EQ(recorder.text, c.told) << "in pieces of " << piece_size;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, ReaderIsTold,
    testing::Values(
        ReaderCase{"scalar_at_the_root", R"("x")", "0:string<x>; "},
        ReaderCase{"empty_array", "[]", "0:array; end 0:array; "},
        // A member not asked for gives no event, however deep its value.
        ReaderCase{"members_asked_and_not", R"({"a":1,"c":null,"b":"t","d":[{"a":[1]},"x"]})",
                   "0:object; 1:number<1> a; 1:string<t> b; end 0:object; "},
        // After a nested object the outer member's key is the next name's.
        ReaderCase{"key_after_a_nested_object", R"({"a":{"b":1},"b":[true]})",
                   "0:object; 1:object a; end 1:object; 1:array b; 2:literal; end 1:array; end 0:object; "},
        // A name asked for at depth 1 is no key at depth 2.
        ReaderCase{"names_only_at_their_depth", R"([{"a":2},{"x":{"a":3}}])",
                   "0:array; 1:object; end 1:object; 1:object; end 1:object; end 0:array; "},
        // Unseen values are still read: one that is invalid makes the document so.
        ReaderCase{"values_after_an_unseen_one", R"({"c":{"d":[[],{}]},"a":2})",
                   "0:object; 1:number<2> a; end 0:object; "},
        ReaderCase{"escaped_text", R"({"a":"\u00e9\n"})", "0:object; 1:string<\xc3\xa9\n> a; end 0:object; "}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velto
