#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "text/json_reader.h"
#include "text/short_copy.h"
#include "text/utf8.h"

namespace velto::text {

// A text kept in one buffer that grows but never shrinks, so that taking
// the next record's text is a bare copy: a long list takes a million. Its
// text can be read `readable_beyond` bytes past its end (bytes of no
// meaning), so that a short one can be copied on by one wide load.
class JsonTextBuffer {
 public:
  static constexpr std::size_t readable_beyond = 32;

  JsonTextBuffer() = default;
  JsonTextBuffer(const JsonTextBuffer& other) { assign(other.view()); }
  JsonTextBuffer(JsonTextBuffer&& other) noexcept
      : bytes_(std::move(other.bytes_)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  JsonTextBuffer& operator=(const JsonTextBuffer& other) {
    if (this != &other) assign(other.view());
    return *this;
  }
  JsonTextBuffer& operator=(JsonTextBuffer&& other) noexcept {
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  void assign(std::string_view text) {
    if (text.size() > capacity_ || !bytes_) {
      capacity_ = std::max(text.size(), 2 * capacity_);
      bytes_ = std::make_unique<char[]>(capacity_ + readable_beyond);
    }
    copy_short_text(bytes_.get(), text.data(), text.size());
    size_ = text.size();
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0, capacity_ = 0;
};

// What a declared reader keeps of one member: whether it came, of which
// kind its value was, a literal's value and a string's text (nothing of a
// number or a container). A later member of the same name replaces it, as
// in a parsed tree.
struct JsonField {
  bool present = false;
  JsonKind kind = JsonKind::literal;
  JsonLiteral literal = JsonLiteral::null_value;
  JsonTextBuffer kept_text;

  bool is_text() const { return present && kind == JsonKind::string; }
  bool is(JsonLiteral wanted) const { return present && kind == JsonKind::literal && literal == wanted; }
  // A string's text (what a value of another kind left is meaningless).
  std::string_view text() const { return kept_text.view(); }
  // The text of a string, else `otherwise` ("-" where a command shows it).
  std::string_view text_or(std::string_view otherwise) const { return is_text() ? text() : otherwise; }

  void clear() { present = false; }
  // A string's text cut to its first `kept` characters, when only they are shown.
  void take(const JsonValue& value, std::size_t kept) {
    present = true;
    kind = value.kind;
    literal = value.literal;
    if (value.kind == JsonKind::string) {
      // A text of no more bytes than characters kept is kept whole uncounted.
      kept_text.assign(value.text.size() <= kept ? value.text : first_characters(value.text, kept));
    }
  }

  static constexpr std::size_t all_characters = std::numeric_limits<std::size_t>::max();
};

// One member a reader wants, and the field of its record that keeps it.
template <class Record>
struct JsonMember {
  std::string_view name;
  JsonField Record::*field;
  std::size_t kept_characters = JsonField::all_characters;
};

template <class Record, std::size_t count>
using JsonMembers = std::array<JsonMember<Record>, count>;

// Whether `members` names each field of `Record` exactly once, under names
// of its own: a record is made of JsonFields only, so as many distinct
// fields as it has room for are all of them.
template <class Record, std::size_t count>
consteval bool declares_each_field_once(const JsonMembers<Record, count>& members) {
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = i + 1; j < count; ++j) {
      if (members[i].field == members[j].field || members[i].name == members[j].name) return false;
    }
  }
  if constexpr (count == 0) return std::is_empty_v<Record>;
  else return sizeof(Record) == count * sizeof(JsonField);
}

// A record of no members, for an answer whose document itself is the list.
struct NoFields {};
inline constexpr JsonMembers<NoFields, 0> no_fields = {};

// The position of `name` in `members`, or `none`. Names are told apart by
// their length first, so most candidates cost one comparison.
template <class Record, std::size_t count>
constexpr std::size_t member_position(const JsonMembers<Record, count>& members, std::string_view name,
                                      std::size_t none) {
  for (std::size_t i = 0; i < count; ++i) {
    if (members[i].name.size() == name.size() && members[i].name == name) return i;
  }
  return none;
}

template <class Record, std::size_t count>
void clear_fields(Record& record, const JsonMembers<Record, count>& members) {
  for (const JsonMember<Record>& member : members) (record.*member.field).clear();
}

template <class Record, std::size_t count>
void take_member(Record& record, const JsonMembers<Record, count>& members, std::size_t position,
                 const JsonValue& value) {
  const JsonMember<Record>& member = members[position];
  (record.*member.field).take(value, member.kept_characters);
}

}  // namespace velto::text
