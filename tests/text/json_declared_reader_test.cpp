/*
 * Runs readers built from member tables over small documents and compares what they keep with a
 * written trace. read() feeds a document in pieces to an Items reader, whose callbacks append to
 * told as elements arrive; the root's fields are looked at only after all pieces were accepted.
 * read_json_record is checked on single objects through the same shown() text. The remaining tests
 * cover JsonTextBuffer with changing lengths and, at compile time, which tables
 * declares_each_field_once accepts.
 */
#include "text/json_declared_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "support/json_trace.h"

namespace velto::text {
namespace {

// A declaration like the commands' own: the document's "title" and "flag",
// and the "name" (kept to three characters) and "size" of each element of
// its "items".
struct Heading {
  JsonField title, flag;
};

struct Item {
  JsonField name, size;
};

struct ItemsShape {
  using Root = Heading;
  static constexpr JsonMembers<Heading, 2> root_members = {{
      {"title", &Heading::title},
      {"flag", &Heading::flag},
  }};
  static constexpr std::string_view list = "items";
  using Element = Item;
  // The 3 counts characters, not bytes: four two-byte letters are cut to three letters, which take
  // six bytes.
  static constexpr JsonMembers<Item, 2> element_members = {{
      {"name", &Item::name, 3},
      {"size", &Item::size},
  }};
};

// The same elements as the whole document.
struct BareItemsShape {
  using Root = NoFields;
  static constexpr const auto& root_members = no_fields;
  static constexpr std::string_view list = {};
  using Element = Item;
  // Sharing the table keeps the limit of three characters here too, so "abcd" is kept as "abc".
  static constexpr const auto& element_members = ItemsShape::element_members;
};

// A missing field and one given as null must look different, so presence is tested before the
// kind. Strings get quotes, which keeps the text 'true' apart from the literal true.
std::string shown(const JsonField& field) {
  if (!field.present) return "absent";
  if (field.kind == JsonKind::string) return "'" + std::string(field.text()) + "'";
  if (field.kind == JsonKind::literal) {
    return field.literal == JsonLiteral::true_value ? "true" : field.literal == JsonLiteral::false_value ? "false" : "null";
  }
  // Numbers and containers show their kind only, so their contents are not compared by these
  // tests.
  return field.kind == JsonKind::number ? "number" : field.kind == JsonKind::array ? "array" : "object";
}

// Writes down what the handler is told, and what the reader kept.
template <class Shape>
class Items final : public JsonListReader<Shape, Items<Shape>> {
  using Base = JsonListReader<Shape, Items<Shape>>;

 public:
  // The base is constructed before told, so it may store this reference but must not call back
  // through it until construction is over.
  Items() : Base(*this) {}
  std::string told;

 private:
  friend Base;
  void list_begins() { told += "list; "; }
  void element(const Item& item) { told += shown(item.name) + " " + shown(item.size) + "; "; }
  void other_element() { told += "other; "; }
};

struct DeclaredCase {
  const char* name;
  std::string document;
  std::string told;  // "invalid" when the document is no JSON
  // Cases that give neither title nor flag rely on this default; it is not compared for invalid
  // documents or in the bare-list suite.
  std::string heading = "absent absent";
};

void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }

template <class Shape>
std::string read(const DeclaredCase& c, std::size_t piece_size, std::string* heading = nullptr) {
  Items<Shape> items;
  if (!test::feed_in_pieces_of(items, c.document, piece_size)) return "invalid";
  // A Root without data has no title or flag to name. The branch has to be discarded at compile
  // time, since an ordinary if would still need those members to compile.
  if constexpr (!std::is_empty_v<typename Shape::Root>) {
    if (heading != nullptr) *heading = shown(items.root().title) + " " + shown(items.root().flag);
  }
  // has_list() is noted apart from the "list; " event because they can disagree: when "items"
  // turns out to be an object, the event is told but the result is "no list".
  return items.told + (items.has_list() ? "has list" : "no list");
}

class ListDeclaration : public testing::TestWithParam<DeclaredCase> {};

// Whole, in pieces of three bytes and byte by byte.
TEST_P(ListDeclaration, KeepsWhatItDeclares) {
  const DeclaredCase& c = GetParam();
  // One more than the document's size makes a single piece, and stays above zero even for an empty
  // document.
  for (std::size_t piece_size : {c.document.size() + 1, std::size_t{3}, std::size_t{1}}) {
    std::string heading;
    EXPECT_EQ(read<ItemsShape>(c, piece_size, &heading), c.told) << "in pieces of " << piece_size;
    // For an invalid document read() returns before it writes the heading, which is then still
    // empty and would not match the default.
    if (c.told != "invalid") {
      EXPECT_EQ(heading, c.heading) << "in pieces of " << piece_size;
    }
  }
}

// In elements_no_objects the number, the string, the nested array and null each give "other",
// while {} is an object and so an element with both fields absent. In later_member_wins the 7
// replaces "a", so the name shows as a number, and null replaces the title "x".
INSTANTIATE_TEST_SUITE_P(
    Documents, ListDeclaration,
    testing::Values(
        DeclaredCase{"items_and_heading", R"({"title":"T","items":[{"name":"a","size":1}],"flag":false})",
                     "list; 'a' number; has list", "'T' false"},
        DeclaredCase{"name_cut_to_its_characters", R"({"items":[{"name":"caf\u00e9s"},{"name":"ab"}]})",
                     "list; 'caf' absent; 'ab' absent; has list"},
        DeclaredCase{"letters_cut_whole", R"({"items":[{"name":"\u00e9\u00e9\u00e9\u00e9"}]})",
                     "list; '\xC3\xA9\xC3\xA9\xC3\xA9' absent; has list"},
        DeclaredCase{"later_member_wins", R"({"items":[{"name":"a","name":7}],"title":"x","title":null})",
                     "list; number absent; has list", "null absent"},
        DeclaredCase{"elements_no_objects", R"({"items":[1,"s",[{"name":"no"}],null,{}]})",
                     "list; other; other; other; other; absent absent; has list"},
        DeclaredCase{"later_list_replaces", R"({"items":[{"name":"a"}],"items":{"name":"b"}})",
                     "list; 'a' absent; list; no list"},
        DeclaredCase{"members_not_declared_unseen",
                     R"({"x":{"items":[{"name":"no"}],"title":"no"},"items":[{"y":{"name":"no"},"size":"s"}]})",
                     "list; absent 's'; has list"},
        DeclaredCase{"container_values_kept_as_kinds", R"({"title":{"a":1},"flag":[true],"items":[]})",
                     "list; has list", "object array"},
        DeclaredCase{"document_no_object", R"([{"items":[{"name":"a"}]}])", "no list"},
        DeclaredCase{"unseen_value_invalid", R"({"x":[1,},"items":[]})", "invalid"},
        DeclaredCase{"unseen_text_invalid", "{\"x\":\"\xC0\xAF\",\"items\":[]}", "invalid"}),
    [](const testing::TestParamInfo<DeclaredCase>& info) { return std::string(info.param.name); });

class BareListDeclaration : public testing::TestWithParam<DeclaredCase> {};

TEST_P(BareListDeclaration, KeepsWhatItDeclares) {
  const DeclaredCase& c = GetParam();
  for (std::size_t piece_size : {c.document.size() + 1, std::size_t{3}, std::size_t{1}}) {
    EXPECT_EQ(read<BareItemsShape>(c, piece_size), c.told) << "in pieces of " << piece_size;
  }
}

// The third element has no declared member of its own, and the name nested under its "items" is
// not taken for one, hence "absent absent". An object or a scalar at the root still gives "list; "
// but ends in "no list".
INSTANTIATE_TEST_SUITE_P(
    Documents, BareListDeclaration,
    testing::Values(DeclaredCase{"elements", R"([{"name":"abcd","size":true},2,{"items":[{"name":"x"}]}])",
                                 "list; 'abc' true; other; absent absent; has list"},
                    DeclaredCase{"empty", "[]", "list; has list"},
                    DeclaredCase{"no_list", R"({"name":"a"})", "list; no list"},
                    DeclaredCase{"scalar", "3", "list; no list"}),
    [](const testing::TestParamInfo<DeclaredCase>& info) { return std::string(info.param.name); });

struct Pair {
  JsonField a, b;
};
constexpr JsonMembers<Pair, 2> pair_members = {{{"a", &Pair::a}, {"b", &Pair::b}}};

struct ObjectCase {
  const char* name;
  const char* document;
  std::string kept;
};

void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }

class ObjectDeclaration : public testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectDeclaration, KeepsWhatItDeclares) {
  const Pair pair = read_json_record<Pair, pair_members>(GetParam().document);
  EXPECT_EQ(shown(pair.a) + " " + shown(pair.b), GetParam().kept);
}

// The invalid case lacks only its closing brace: "a" was complete by then, yet both fields come
// back absent. The fields alone therefore don't tell a broken document from one without these
// members.
INSTANTIATE_TEST_SUITE_P(
    Documents, ObjectDeclaration,
    testing::Values(ObjectCase{"both", R"({"b":true,"a":"x"})", "'x' true"},
                    ObjectCase{"deeper_names_ignored", R"({"c":{"a":"no"},"b":{"a":"no"}})", "absent object"},
                    ObjectCase{"later_wins", R"({"a":"x","a":[1]})", "array absent"},
                    ObjectCase{"no_object", R"([{"a":"x"}])", "absent absent"},
                    ObjectCase{"invalid", R"({"a":"x")", "absent absent"}),
    [](const testing::TestParamInfo<ObjectCase>& info) { return std::string(info.param.name); });

// A field's text is copied by stores that depend on its length, into a
// buffer that only grows: texts of every length up to well beyond the
// widest store, longer and shorter in turn, read back as they were given,
// and readable the promised bytes beyond.
TEST(JsonTextBuffer, KeepsTextsOfEveryLength) {
  // One buffer serves all rounds, so short texts are also stored over the remains of longer ones.
  JsonTextBuffer buffer;
  std::string text;
  for (std::size_t size : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 34, 47, 48, 64, 65, 100}) {
    for (std::size_t other : {size, std::size_t{0}, size + 1, size / 2, std::size_t{100}}) {
      for (std::size_t length : {size, other}) {
        text.clear();
        // The letters depend on the length as well as the place: length 2 gives "cj" and length 3
        // gives "dkr". Bytes left over from a text of another length thus show up, unless the
        // lengths differ by a multiple of 26.
        for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
        buffer.assign(text);
        ASSERT_EQ(buffer.view(), text) << length << " after " << size;
        char beyond[JsonTextBuffer::readable_beyond];
        // The copied bytes are not compared; being able to read them is the point. The first round
        // asks this of an empty text in a new buffer.
        std::memcpy(beyond, buffer.view().data() + length, sizeof beyond);
      }
    }
  }
}

// What the declarations' compile-time check refuses.
struct Three {
  JsonField a, b, c;
};
// A wrong answer here stops the build. This complete table must be accepted, or a check that
// refused everything would satisfy the three assertions below.
static_assert(declares_each_field_once(JsonMembers<Three, 3>{{{"a", &Three::a}, {"b", &Three::b}, {"c", &Three::c}}}));
static_assert(!declares_each_field_once(JsonMembers<Three, 2>{{{"a", &Three::a}, {"b", &Three::b}}}),
              "a field left out");
// The number of entries is right, so counting alone would not notice that b is never filled.
static_assert(!declares_each_field_once(JsonMembers<Three, 3>{{{"a", &Three::a}, {"b", &Three::a}, {"c", &Three::c}}}),
              "a field named twice");
static_assert(!declares_each_field_once(JsonMembers<Three, 3>{{{"a", &Three::a}, {"a", &Three::b}, {"c", &Three::c}}}),
              "a name given twice");

}  // namespace
}  // namespace velto::text
