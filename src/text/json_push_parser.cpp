#include "text/json_push_parser.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/json_depth.h"
#include "text/utf8.h"

namespace velto::text {

namespace {

// Where a number stands in its grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
enum NumberState : std::uint8_t {
  after_minus,
  after_zero,     // may end
  in_integer,     // may end
  after_point,
  in_fraction,    // may end
  after_e,
  after_e_sign,
  in_exponent,    // may end
};

bool may_end(std::uint8_t state) {
  return state == after_zero || state == in_integer || state == in_fraction || state == in_exponent;
}

bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first byte from p on that ends a plain run inside a string: '"', '\',
// a control character or a byte that is not ASCII; `end` when there is none.
const char* end_of_plain_run(const char* p, const char* end) {
  // Every build has SSE2; elsewhere the byte loop below does it all.
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
        _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes));
    // The sign bit of each byte marks the bytes that are not ASCII.
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(special) | _mm_movemask_epi8(bytes));
    if (mask != 0) return p + std::countr_zero(mask);
    p += 16;
  }
#endif
  while (p < end) {
    auto c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return p;
    ++p;
  }
  return end;
}

// The end of the well-formed multi-byte sequence at p, or p itself when the
// sequence is malformed or not whole before `end`.
const char* end_of_sequence(const char* p, const char* end) {
  const std::optional<Utf8Lead> lead = utf8_lead(static_cast<unsigned char>(*p));
  if (!lead || end - p <= lead->continuations) return p;
  auto second = static_cast<unsigned char>(p[1]);
  if (second < lead->next_low || second > lead->next_high) return p;
  for (int i = 2; i <= lead->continuations; ++i) {
    if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return p;
  }
  return p + 1 + lead->continuations;
}

// Goes on from a byte beyond ASCII that ended a plain run: well-formed
// letters are part of the run, which ends at '"', '\\', a control character,
// or a sequence that is malformed or cut by `end`.
[[gnu::noinline]] const char* end_of_text_run_from_letter(const char* p, const char* end) {
  for (;;) {
    // Letters of most scripts come several in a row.
    while (p < end && static_cast<unsigned char>(*p) >= 0x80) {
      const char* next = end_of_sequence(p, end);
      if (next == p) return p;
      p = next;
    }
    p = end_of_plain_run(p, end);
    if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  }
}

// As end_of_plain_run, but well-formed letters beyond ASCII are part of the
// run (kept apart, so that the ASCII run stays inline).
inline const char* end_of_text_run(const char* p, const char* end) {
  p = end_of_plain_run(p, end);
  if (p == end || static_cast<unsigned char>(*p) < 0x80) return p;
  return end_of_text_run_from_letter(p, end);
}

}  // namespace

bool JsonPushParser::feed(std::string_view piece) {
  const char* p = piece.data();
  const char* end = p + piece.size();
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

bool JsonPushParser::finish() {
  // Only a number has no closing mark; the end of the input closes it.
  if (state_ == State::number && !end_number()) fail();
  return state_ == State::done;
}

const char* JsonPushParser::structure(const char* p, const char* end) {
  while (p < end) {
    char c = *p++;
    if (is_white_space(c)) continue;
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
inline const char* JsonPushParser::structural(char c, const char* p, const char* end) {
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

inline const char* JsonPushParser::after_value(char c, const char* p, const char* end) {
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

inline const char* JsonPushParser::token_begun(const char* p, const char* end) {
  switch (state_) {
    case State::string: {
      // Most strings lie whole in the piece without escapes: they are
      // passed on at once.
      const char* close = end_of_text_run(p, end);
      if (close == end || *close != '"') return string(p, end);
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

inline void JsonPushParser::begin_string(bool is_name) {
  string_is_name_ = is_name;
  in_string_ = InString::plain;
  text_.clear();
  state_ = State::string;
}

inline void JsonPushParser::close_container(char open) {
  report_close(open);
  open_.pop_back();
  value_done();
}

inline void JsonPushParser::report_name(std::string_view name) {
  if (!quiet()) refuse_next_ = !events_.member_name(name);
}

// Whether the value beginning now has its event.
inline bool JsonPushParser::reports_value() {
  if (quiet()) return false;
  if (!refuse_next_) return true;
  refuse_next_ = false;
  return false;
}

// After `open` went on open_.
inline void JsonPushParser::report_open(char open) {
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
inline void JsonPushParser::report_close(char open) {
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
const char* JsonPushParser::members_with_text_values(const char* p, const char* end) {
  for (;;) {
    if (end - p < 2 || p[0] != ':' || p[1] != '"') return p;
    const char* value_close = end_of_text_run(p + 2, end);
    if (value_close == end || *value_close != '"') return p;
    if (reports_value()) events_.string_value(std::string_view(p + 2, static_cast<std::size_t>(value_close - p - 2)));
    p = value_close + 1;
    state_ = State::after_value;  // in an object, so never the last value
    if (end - p < 2 || p[0] != ',' || p[1] != '"') return p;
    const char* name_close = end_of_text_run(p + 2, end);
    if (name_close == end || *name_close != '"') return p;
    report_name(std::string_view(p + 2, static_cast<std::size_t>(name_close - p - 2)));
    p = name_close + 1;
    state_ = State::colon;
  }
}

void JsonPushParser::start_value(char c) {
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
    number_state_ = c == '-' ? after_minus : c == '0' ? after_zero : in_integer;
    state_ = State::number;
    return;
  }
  fail();
}

void JsonPushParser::value_done() { state_ = open_.empty() ? State::done : State::after_value; }

const char* JsonPushParser::string(const char* p, const char* end) {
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
    p = end_of_text_run(p, end);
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
const char* JsonPushParser::utf8_sequence(const char* p, const char* end) {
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

inline bool JsonPushParser::utf8_continuation(unsigned char c) {
  if (c < utf8_low_ || c > utf8_high_) return false;
  --utf8_due_;
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  return true;
}

// The closing quote at p ends the string: its bytes since `run` are its last.
void JsonPushParser::string_done(const char* run, const char* p) {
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

const char* JsonPushParser::string_escape(const char* p) {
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
void JsonPushParser::escaped(char c) {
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

void JsonPushParser::begin_hex(InString which) {
  in_string_ = which;
  code_point_ = 0;
  hex_digits_ = 0;
}

void JsonPushParser::hex_digit(char c) {
  int digit = hex_value(c);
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

const char* JsonPushParser::number(const char* p, const char* end) {
  const char* start = p;
  for (; p < end; ++p) {
    char c = *p;
    bool digit = c >= '0' && c <= '9';
    bool exponent = c == 'e' || c == 'E';
    switch (number_state_) {
      case after_minus:
        if (!digit) return fail(), end;
        number_state_ = c == '0' ? after_zero : in_integer;
        continue;
      case after_zero:
      case in_integer:
        if (digit && number_state_ == in_integer) continue;
        if (c == '.') number_state_ = after_point;
        else if (exponent) number_state_ = after_e;
        else break;
        continue;
      case after_point:
        if (!digit) return fail(), end;
        number_state_ = in_fraction;
        continue;
      case in_fraction:
        if (digit) continue;
        if (exponent) number_state_ = after_e;
        else break;
        continue;
      case after_e:
        if (c == '+' || c == '-') number_state_ = after_e_sign;
        else if (digit) number_state_ = in_exponent;
        else return fail(), end;
        continue;
      case after_e_sign:
        if (!digit) return fail(), end;
        number_state_ = in_exponent;
        continue;
      case in_exponent:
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

bool JsonPushParser::end_number() {
  if (!may_end(number_state_)) return false;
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

const char* JsonPushParser::literal(const char* p, const char* end) {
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

}  // namespace velto::text
