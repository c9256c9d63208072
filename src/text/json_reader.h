#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "text/json_push_parser.h"

namespace velto::text {

enum class JsonKind { array, object, string, number, literal };

// A value as it begins: a scalar whole, or the start of a container. `text`
// holds a string's or a number's text, valid only during the call.
struct JsonValue {
  JsonKind kind;
  std::string_view text = {};
  JsonLiteral literal = JsonLiteral::null_value;
};

// What every reader of a JsonPushParser's events keeps alike: how many
// containers are open around the next event, and which of the member names
// it asked for the current value belongs to. `Reader` derives from
// JsonReader<Reader> and is told three things, each with that depth:
//   void value(std::size_t depth, const JsonValue&)      a value begins
//   void end_container(std::size_t depth, JsonKind)      a container ends
//   std::size_t member_key(std::size_t depth, std::string_view name)
//     the key that member() reports for the values of a member of that name
//     at that depth; no_member for none of interest, whose value then gives
//     no event at all.
// The calls are resolved at compile time, as readers of long lists are hot.
template <class Reader>
class JsonReader : public JsonEvents {
 public:
  void begin_array() final { begin(JsonKind::array); }
  void end_array() final { reader().end_container(--depth_, JsonKind::array); }
  void begin_object() final { begin(JsonKind::object); }
  void end_object() final { reader().end_container(--depth_, JsonKind::object); }
  bool member_name(std::string_view name) final {
    member_ = reader().member_key(depth_, name);
    return member_ != no_member;
  }
  void string_value(std::string_view text) final { reader().value(depth_, {JsonKind::string, text}); }
  void number_value(std::string_view text) final { reader().value(depth_, {JsonKind::number, text}); }
  void literal_value(JsonLiteral literal) final { reader().value(depth_, {JsonKind::literal, {}, literal}); }

 protected:
  static constexpr std::size_t no_member = static_cast<std::size_t>(-1);

  // The key of the member whose value is being read. A value inside an
  // object always follows its member's name at once, so the key is right
  // for any value at the depth it was asked for.
  std::size_t member() const { return member_; }

  // The position of `name` among `names`: a key for member_key to give.
  static std::size_t key_among(std::string_view name, std::initializer_list<std::string_view> names) {
    std::size_t key = 0;
    for (std::string_view candidate : names) {
      if (candidate == name) return key;
      ++key;
    }
    return no_member;
  }

 private:
  Reader& reader() { return static_cast<Reader&>(*this); }

  void begin(JsonKind kind) {
    reader().value(depth_, {kind});
    ++depth_;
  }

  std::size_t depth_ = 0;
  std::size_t member_ = no_member;
};

}  // namespace velto::text
