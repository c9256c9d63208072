#pragma once

#include <cstddef>
#include <string_view>

#include "text/json_members.h"
#include "text/json_push_parser.h"
#include "text/json_reader.h"

namespace velto::text {

// Reads an answer that is one object, keeping in a `Record` only the
// members that `members` declares; every other member gives no event.
// Meaningful once the parser has accepted the whole document; a document
// that is no object leaves every field absent.
template <class Record, const auto& members>
class JsonObjectReader final : public JsonReader<JsonObjectReader<Record, members>> {
  static_assert(declares_each_field_once(members));
  using Base = JsonReader<JsonObjectReader<Record, members>>;

 public:
  const Record& record() const { return record_; }

 private:
  friend Base;

  void value(std::size_t depth, const JsonValue& value) {
    if (depth == 1 && this->member() != Base::no_member) take_member(record_, members, this->member(), value);
  }
  void end_container(std::size_t, JsonKind) {}
  std::size_t member_key(std::size_t depth, std::string_view name) {
    return depth == 1 ? member_position(members, name, Base::no_member) : Base::no_member;
  }

  Record record_;
};

// The record that `members` declares of one whole document; every field
// absent when the document is no valid JSON or no object.
template <class Record, const auto& members>
Record read_json_record(std::string_view document) {
  JsonObjectReader<Record, members> reader;
  JsonPushParser parser(reader);
  parser.feed(document);
  return parser.finish() ? reader.record() : Record{};
}

// Reads an answer whose records stand in a list, and hands each element to
// `handler` (most often the class deriving from it) as it ends, so that the list is never held unless the handler
// holds it. `Shape` declares it:
//   using Root = …; static constexpr JsonMembers<Root, n> root_members  (the
//     members kept of the document itself, an object);
//   static constexpr std::string_view list  (the member of the document that
//     holds the list; empty when the document is the list);
//   using Element = …; static constexpr JsonMembers<Element, m> element_members.
// `handler` is told, in document order:
//   void list_begins()                    a value stands where the list does
//                                         (a later list member replaces an
//                                         earlier one, whatever it holds)
//   void element(const Element&)          an element that is an object ends
//   void other_element()                  an element that is no object
template <class Shape, class Handler>
class JsonListReader : public JsonReader<JsonListReader<Shape, Handler>> {
  using Root = typename Shape::Root;
  using Element = typename Shape::Element;
  static_assert(declares_each_field_once(Shape::root_members));
  static_assert(declares_each_field_once(Shape::element_members));
  using Base = JsonReader<JsonListReader<Shape, Handler>>;

  // Containers open around the list, its elements and their members.
  static constexpr std::size_t list_level = Shape::list.empty() ? 0 : 1;
  static constexpr std::size_t element_level = list_level + 1, element_member_level = list_level + 2;
  static constexpr std::size_t list_key = Shape::root_members.size();

 public:
  explicit JsonListReader(Handler& handler) : handler_(handler) {}
  JsonListReader(const JsonListReader&) = delete;
  JsonListReader& operator=(const JsonListReader&) = delete;

  // Whether the (last) list was an array; meaningful once the parser has
  // accepted the whole document.
  bool has_list() const { return has_list_; }
  const Root& root() const { return root_; }

 private:
  friend Base;

  void value(std::size_t depth, const JsonValue& value) {
    // The elements' members come most often, so they are looked at first.
    if (depth == element_member_level) {
      if (in_element_) take_member(element_, Shape::element_members, this->member(), value);
    } else if (depth == element_level) {
      if (!in_list_) return;
      in_element_ = value.kind == JsonKind::object;
      if (in_element_) clear_fields(element_, Shape::element_members);
      else handler_.other_element();
    } else if (depth == 0) {
      root_is_object_ = value.kind == JsonKind::object;
      if (list_level == 0) begin_list(value);
    } else if (depth == 1 && root_is_object_) {
      if (this->member() == list_key) begin_list(value);
      else take_member(root_, Shape::root_members, this->member(), value);
    }
  }

  void begin_list(const JsonValue& value) {
    has_list_ = in_list_ = value.kind == JsonKind::array;
    handler_.list_begins();
  }

  void end_container(std::size_t depth, JsonKind) {
    if (depth == element_level && in_element_) {
      in_element_ = false;
      handler_.element(element_);
    } else if (depth == list_level) {
      in_list_ = false;
    }
  }

  std::size_t member_key(std::size_t depth, std::string_view name) {
    if (depth == element_member_level) {
      return in_element_ ? member_position(Shape::element_members, name, Base::no_member) : Base::no_member;
    }
    if (depth != 1 || list_level == 0) return Base::no_member;
    if (name == Shape::list) return list_key;
    return member_position(Shape::root_members, name, Base::no_member);
  }

  Handler& handler_;
  Root root_;
  Element element_;
  bool root_is_object_ = false;
  bool has_list_ = false;
  bool in_list_ = false;     // the list's array is open
  bool in_element_ = false;  // ... and an object of it
};

}  // namespace velto::text
