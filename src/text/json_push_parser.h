#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velto::text {

enum class JsonLiteral { true_value, false_value, null_value };

// What a JsonPushParser reports, in document order. Texts have their escapes
// resolved and are valid only during the call. Events arrive before the
// document is known to be valid: a reader keeps what it builds until
// JsonPushParser::finish says the whole document was valid. A member whose
// name the reader refuses is still checked, but its value, however large
// or deep, gives no event at all.
class JsonEvents {
 public:
  virtual ~JsonEvents() = default;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  virtual void begin_object() = 0;
  virtual void end_object() = 0;
  // Whether the member's value is wanted.
  virtual bool member_name(std::string_view name) = 0;
  virtual void string_value(std::string_view text) = 0;
  // A number as written in the document (valid JSON, finite as a double).
  virtual void number_value(std::string_view text) = 0;
  virtual void literal_value(JsonLiteral literal) = 0;
};

// Reads one JSON document handed over in pieces as they arrive, so that a
// large answer is never held whole nor built into a tree. It accepts strict
// RFC 8259 only: valid UTF-8, no byte-order mark, nothing but white space
// after the value, and no number too large for a double. It refuses a
// document nested deeper than text::max_json_depth.
class JsonPushParser {
 public:
  explicit JsonPushParser(JsonEvents& events) : events_(events) {}

  // Reads the next piece, of any size and cut anywhere. False once the
  // document is known to be invalid; later pieces are then ignored.
  bool feed(std::string_view piece);

  // Whether all the pieces together were exactly one valid document.
  bool finish();

 private:
  enum class State : std::uint8_t {
    value,         // a value must come
    array_first,   // after '[': a value or ']'
    object_first,  // after '{': a member name or '}'
    member,        // after ',' in an object: a member name
    colon,         // after a member name
    after_value,   // in a container: ',' or its end
    done,          // the document's value is complete
    string,
    number,
    literal,
    failed,
  };
  // Where inside a string the last piece ended.
  enum class InString : std::uint8_t {
    plain,
    escape,         // after '\'
    hex,            // in the four digits of \uXXXX
    low_backslash,  // after a high surrogate: '\' of its low half must come
    low_u,          // ... then 'u'
    low_hex,        // ... then four digits
  };

  const char* structure(const char* p, const char* end);
  const char* structural(char c, const char* p, const char* end);
  const char* after_value(char c, const char* p, const char* end);
  const char* token_begun(const char* p, const char* end);
  const char* members_with_text_values(const char* p, const char* end);
  const char* string(const char* p, const char* end);
  const char* string_escape(const char* p);
  const char* utf8_sequence(const char* p, const char* end);
  bool utf8_continuation(unsigned char c);
  void string_done(const char* run, const char* p);
  void escaped(char c);
  void begin_hex(InString which);
  void hex_digit(char c);
  const char* number(const char* p, const char* end);
  const char* literal(const char* p, const char* end);
  void start_value(char c);
  void begin_string(bool is_name);
  void close_container(char open);
  void value_done();
  bool end_number();
  void fail() { state_ = State::failed; }
  bool quiet() const { return quiet_depth_ != 0; }
  void report_name(std::string_view name);
  bool reports_value();
  void report_open(char open);
  void report_close(char open);


  JsonEvents& events_;
  State state_ = State::value;
  std::string open_;  // '[' or '{' for each open container, innermost last
  // A refused member's value is read without events: the next value is
  // refused, or the containers from this many open on are.
  bool refuse_next_ = false;
  std::size_t quiet_depth_ = 0;

  // The string being read: its decoded text so far (unless it lies wholly
  // in the current piece without escapes, when it is passed on in place).
  bool string_is_name_ = false;
  InString in_string_ = InString::plain;
  std::string text_;
  std::uint32_t code_point_ = 0;
  std::uint32_t high_surrogate_ = 0;
  int hex_digits_ = 0;
  // Continuation bytes still due in a UTF-8 sequence, and the range allowed
  // for the next one (narrower after some lead bytes: no overlong forms, no
  // surrogates, nothing above U+10FFFF).
  int utf8_due_ = 0;
  unsigned char utf8_low_ = 0x80, utf8_high_ = 0xBF;

  // The number being read, and where in its grammar it stands.
  std::string number_text_;
  std::uint8_t number_state_ = 0;

  std::string_view literal_rest_;
  JsonLiteral literal_ = JsonLiteral::null_value;
};

}  // namespace velto::text
