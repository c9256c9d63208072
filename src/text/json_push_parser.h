#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "text/json_depth.h"
#include "text/json_push_parser_steps.h"
#include "text/utf8.h"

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
template <class Events = JsonEvents>
class JsonPushParser {
 public:
  explicit JsonPushParser(Events& events) : events_(events) {}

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


  Events& events_;
  // Where the plain text of this piece's strings ends.
  json_scan::BlockScan scan_;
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

// Made for the reader it tells, whose events are then resolved at compile
// time: a long list is a million of them.
template <class Events>
JsonPushParser(Events&) -> JsonPushParser<Events>;

template <class Events>
bool JsonPushParser<Events>::feed(std::string_view piece) {
  const char* p = piece.data();
  const char* end = p + piece.size();
  scan_.restart(p);
  while (p < end) {
    switch (state_) {
      case State::string: p = string(p, end); break;
      case State::number: p = number(p, end); break;
      case State::literal: p = literal(p, end); break;
      case State::failed: return false;
      default: p = structure(p, end); break;
    }
  }
  return state_ != State::failed;
}

template <class Events>
bool JsonPushParser<Events>::finish() {
  // Only a number has no closing mark; the end of the input closes it.
  if (state_ == State::number && !end_number()) fail();
  return state_ == State::done;
}

template <class Events>
const char* JsonPushParser<Events>::structure(const char* p, const char* end) {
  while (p < end) {
    char c = *p++;
    if (json_steps::is_white_space(c)) continue;
    p = structural(c, p, end);
    // A token that began here is read on at once; only when the piece ends
    // inside it does the next piece pick it up.
    p = token_begun(p, end);
    if (state_ == State::failed) return end;
    if (state_ == State::string || state_ == State::number || state_ == State::literal) return p;
  }
  return p;
}

// `c` is the character before p, and no white space.
template <class Events>
inline const char* JsonPushParser<Events>::structural(char c, const char* p, const char* end) {
  switch (state_) {
    case State::value:
      start_value(c);
      break;
    case State::array_first:
      if (c == ']') close_container('[');
      else start_value(c);
      break;
    case State::object_first:
    case State::member:
      if (c == '}' && state_ == State::object_first) close_container('{');
      else if (c == '"') begin_string(true);
      else fail();
      break;
    case State::colon:
      if (c == ':') state_ = State::value;
      else fail();
      break;
    case State::after_value:
      return after_value(c, p, end);
    default:  // done: nothing but white space may follow
      fail();
      break;
  }
  return p;
}

template <class Events>
inline const char* JsonPushParser<Events>::after_value(char c, const char* p, const char* end) {
  char open = open_.back();
  if (c == ',') {
    state_ = open == '[' ? State::value : State::member;
    // Most often the next member's name follows the comma at once.
    if (open == '{' && p < end && *p == '"') {
      begin_string(true);
      return p + 1;
    }
  } else if ((c == ']' && open == '[') || (c == '}' && open == '{')) {
    close_container(open);
  } else {
    fail();
  }
  return p;
}

template <class Events>
inline const char* JsonPushParser<Events>::token_begun(const char* p, const char* end) {
  switch (state_) {
    case State::string: {
      // Most strings lie whole in the piece without escapes: they are
      // passed on at once.
      const char* close = json_steps::closing_quote(scan_, p, end);
      if (close == nullptr) return string(p, end);
      std::string_view text(p, static_cast<std::size_t>(close - p));
      if (!string_is_name_) {
        if (reports_value()) events_.string_value(text);
        value_done();
        return close + 1;
      }
      report_name(text);
      state_ = State::colon;
      return members_with_text_values(close + 1, end);
    }
    case State::number: return number(p, end);
    case State::literal: return literal(p, end);
    default: return p;
  }
}

template <class Events>
inline void JsonPushParser<Events>::begin_string(bool is_name) {
  string_is_name_ = is_name;
  in_string_ = InString::plain;
  text_.clear();
  state_ = State::string;
}

template <class Events>
inline void JsonPushParser<Events>::close_container(char open) {
  report_close(open);
  open_.pop_back();
  value_done();
}

template <class Events>
inline void JsonPushParser<Events>::report_name(std::string_view name) {
  if (!quiet()) refuse_next_ = !events_.member_name(name);
}

// Whether the value beginning now has its event.
template <class Events>
inline bool JsonPushParser<Events>::reports_value() {
  if (quiet()) return false;
  if (!refuse_next_) return true;
  refuse_next_ = false;
  return false;
}

// After `open` went on open_.
template <class Events>
inline void JsonPushParser<Events>::report_open(char open) {
  if (quiet()) return;
  if (refuse_next_) {
    refuse_next_ = false;
    quiet_depth_ = open_.size();
    return;
  }
  if (open == '[') events_.begin_array();
  else events_.begin_object();
}

// Before `open` leaves open_.
template <class Events>
inline void JsonPushParser<Events>::report_close(char open) {
  if (quiet()) {
    if (quiet_depth_ == open_.size()) quiet_depth_ = 0;
    return;
  }
  if (open == '[') events_.end_array();
  else events_.end_object();
}

// Most objects are "name":"text" members one after another, written without
// white space: after a member's name, as many such members as lie whole in
// the piece are read here, without a turn through the general loop each.
template <class Events>
const char* JsonPushParser<Events>::members_with_text_values(const char* p, const char* end) {
  for (;;) {
    if (end - p < 2 || !json_steps::pair_at<':', '"'>(p)) return p;
    const char* value_close = json_steps::closing_quote(scan_, p + 2, end);
    if (value_close == nullptr) return p;
    if (reports_value()) events_.string_value(std::string_view(p + 2, static_cast<std::size_t>(value_close - p - 2)));
    p = value_close + 1;
    state_ = State::after_value;  // in an object, so never the last value
    if (end - p < 2 || !json_steps::pair_at<',', '"'>(p)) return p;
    const char* name_close = json_steps::closing_quote(scan_, p + 2, end);
    if (name_close == nullptr) return p;
    report_name(std::string_view(p + 2, static_cast<std::size_t>(name_close - p - 2)));
    p = name_close + 1;
    state_ = State::colon;
  }
}

template <class Events>
void JsonPushParser<Events>::start_value(char c) {
  if ((c == '{' || c == '[') && open_.size() == max_json_depth) return fail();
  switch (c) {
    case '{':
      open_.push_back('{');
      report_open('{');
      state_ = State::object_first;
      return;
    case '[':
      open_.push_back('[');
      report_open('[');
      state_ = State::array_first;
      return;
    case '"':
      begin_string(false);
      return;
    case 't':
      literal_rest_ = "rue";
      literal_ = JsonLiteral::true_value;
      state_ = State::literal;
      return;
    case 'f':
      literal_rest_ = "alse";
      literal_ = JsonLiteral::false_value;
      state_ = State::literal;
      return;
    case 'n':
      literal_rest_ = "ull";
      literal_ = JsonLiteral::null_value;
      state_ = State::literal;
      return;
    default: break;
  }
  if (c == '-' || (c >= '0' && c <= '9')) {
    number_text_.assign(1, c);
    number_state_ = c == '-' ? json_steps::after_minus : c == '0' ? json_steps::after_zero : json_steps::in_integer;
    state_ = State::number;
    return;
  }
  fail();
}

template <class Events>
void JsonPushParser<Events>::value_done() { state_ = open_.empty() ? State::done : State::after_value; }

template <class Events>
const char* JsonPushParser<Events>::string(const char* p, const char* end) {
  // The run of bytes not yet copied to text_: it is handed on in place when
  // the whole string lies in this piece without escapes.
  const char* run = p;
  while (p < end) {
    if (in_string_ != InString::plain) {
      p = string_escape(p);
      if (state_ == State::failed) return end;
      run = p;
      continue;
    }
    if (utf8_due_ > 0) {
      // A sequence that the last piece cut.
      if (!utf8_continuation(static_cast<unsigned char>(*p))) return fail(), end;
      ++p;
      continue;
    }
    p = json_steps::end_of_text_run(scan_, p, end);
    if (p == end) break;
    auto c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      p = utf8_sequence(p, end);
      if (state_ == State::failed) return end;
    } else if (c == '"') {
      string_done(run, p);
      return p + 1;
    } else if (c == '\\') {
      text_.append(run, p);
      in_string_ = InString::escape;
      ++p;
      run = p;
    } else {  // a control character
      return fail(), end;
    }
  }
  text_.append(run, p);
  return p;
}

// From a lead byte beyond ASCII at p: the whole sequence when this piece
// holds it, else as much as it holds, the rest due from the next piece.
template <class Events>
const char* JsonPushParser<Events>::utf8_sequence(const char* p, const char* end) {
  const std::optional<Utf8Lead> lead = utf8_lead(static_cast<unsigned char>(*p));
  if (!lead) return fail(), end;
  utf8_due_ = lead->continuations;
  utf8_low_ = lead->next_low;
  utf8_high_ = lead->next_high;
  ++p;
  if (end - p < utf8_due_) return p;
  for (; utf8_due_ > 0; ++p) {
    if (!utf8_continuation(static_cast<unsigned char>(*p))) return fail(), end;
  }
  return p;
}

template <class Events>
inline bool JsonPushParser<Events>::utf8_continuation(unsigned char c) {
  if (c < utf8_low_ || c > utf8_high_) return false;
  --utf8_due_;
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  return true;
}

// The closing quote at p ends the string: its bytes since `run` are its last.
template <class Events>
void JsonPushParser<Events>::string_done(const char* run, const char* p) {
  std::string_view text;
  if (text_.empty()) {
    text = std::string_view(run, static_cast<std::size_t>(p - run));
  } else {
    text_.append(run, p);
    text = text_;
  }
  if (string_is_name_) {
    report_name(text);
    state_ = State::colon;
  } else {
    if (reports_value()) events_.string_value(text);
    value_done();
  }
}

template <class Events>
const char* JsonPushParser<Events>::string_escape(const char* p) {
  char c = *p;
  switch (in_string_) {
    case InString::escape:
      escaped(c);
      break;
    case InString::hex:
    case InString::low_hex:
      hex_digit(c);
      break;
    case InString::low_backslash:
      if (c == '\\') in_string_ = InString::low_u;
      else fail();
      break;
    case InString::low_u:
      if (c == 'u') begin_hex(InString::low_hex);
      else fail();
      break;
    case InString::plain:
      break;
  }
  return p + 1;
}

// The character after a backslash.
template <class Events>
void JsonPushParser<Events>::escaped(char c) {
  in_string_ = InString::plain;
  switch (c) {
    case '"': text_ += '"'; break;
    case '\\': text_ += '\\'; break;
    case '/': text_ += '/'; break;
    case 'b': text_ += '\b'; break;
    case 'f': text_ += '\f'; break;
    case 'n': text_ += '\n'; break;
    case 'r': text_ += '\r'; break;
    case 't': text_ += '\t'; break;
    case 'u': begin_hex(InString::hex); break;
    default: fail(); break;
  }
}

template <class Events>
void JsonPushParser<Events>::begin_hex(InString which) {
  in_string_ = which;
  code_point_ = 0;
  hex_digits_ = 0;
}

template <class Events>
void JsonPushParser<Events>::hex_digit(char c) {
  int digit = json_steps::hex_value(c);
  if (digit < 0) return fail();
  code_point_ = code_point_ * 16 + static_cast<std::uint32_t>(digit);
  if (++hex_digits_ < 4) return;
  bool high = code_point_ >= 0xD800 && code_point_ <= 0xDBFF;
  bool low = code_point_ >= 0xDC00 && code_point_ <= 0xDFFF;
  if (in_string_ == InString::hex) {
    // A surrogate half counts only as the first of a pair.
    if (low) {
      fail();
    } else if (high) {
      high_surrogate_ = code_point_;
      in_string_ = InString::low_backslash;
    } else {
      append_utf8(text_, code_point_);
      in_string_ = InString::plain;
    }
  } else if (low) {
    append_utf8(text_, 0x10000 + ((high_surrogate_ - 0xD800) << 10) + (code_point_ - 0xDC00));
    in_string_ = InString::plain;
  } else {
    fail();
  }
}

template <class Events>
const char* JsonPushParser<Events>::number(const char* p, const char* end) {
  const char* start = p;
  for (; p < end; ++p) {
    char c = *p;
    bool digit = c >= '0' && c <= '9';
    bool exponent = c == 'e' || c == 'E';
    switch (number_state_) {
      case json_steps::after_minus:
        if (!digit) return fail(), end;
        number_state_ = c == '0' ? json_steps::after_zero : json_steps::in_integer;
        continue;
      case json_steps::after_zero:
      case json_steps::in_integer:
        if (digit && number_state_ == json_steps::in_integer) continue;
        if (c == '.') number_state_ = json_steps::after_point;
        else if (exponent) number_state_ = json_steps::after_e;
        else break;
        continue;
      case json_steps::after_point:
        if (!digit) return fail(), end;
        number_state_ = json_steps::in_fraction;
        continue;
      case json_steps::in_fraction:
        if (digit) continue;
        if (exponent) number_state_ = json_steps::after_e;
        else break;
        continue;
      case json_steps::after_e:
        if (c == '+' || c == '-') number_state_ = json_steps::after_e_sign;
        else if (digit) number_state_ = json_steps::in_exponent;
        else return fail(), end;
        continue;
      case json_steps::after_e_sign:
        if (!digit) return fail(), end;
        number_state_ = json_steps::in_exponent;
        continue;
      case json_steps::in_exponent:
        if (digit) continue;
        break;
    }
    // The number ended at c, which belongs to what follows.
    number_text_.append(start, p);
    if (!end_number()) return fail(), end;
    return p;
  }
  number_text_.append(start, p);
  return p;
}

template <class Events>
bool JsonPushParser<Events>::end_number() {
  if (!json_steps::may_end(number_state_)) return false;
  // As the JSON library does, refuse a number that is infinite as a double. One
  // without exponent and of up to 300 characters is below 1e300.
  if (number_text_.find_first_of("eE") != std::string::npos || number_text_.size() > 300) {
    // strtod in the C locale, which velto never changes.
    if (!std::isfinite(std::strtod(number_text_.c_str(), nullptr))) return false;
  }
  if (reports_value()) events_.number_value(number_text_);
  value_done();
  return true;
}

template <class Events>
const char* JsonPushParser<Events>::literal(const char* p, const char* end) {
  while (p < end && !literal_rest_.empty()) {
    if (*p != literal_rest_.front()) return fail(), end;
    literal_rest_.remove_prefix(1);
    ++p;
  }
  if (literal_rest_.empty()) {
    if (reports_value()) events_.literal_value(literal_);
    value_done();
  }
  return p;
}

extern template class JsonPushParser<JsonEvents>;

}  // namespace velto::text
