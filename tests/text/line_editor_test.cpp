/*
 * Feeds key sequences to a LineEditor and checks the state and text it ends with. The table goes
 * through edit(), which sends UTF-8 bytes while the editor is still reading and reports the end of
 * input if the bytes run out first. The tests after the table cover how many bytes are taken, what
 * happens to keys after the line is over, and characters given whole instead of as bytes.
 */
#include "text/line_editor.h"

#include <gtest/gtest.h>

#include <string>

namespace velto::text {
namespace {

struct Outcome {
  LineState state;
  std::string line;
  std::size_t consumed;  // bytes taken before the editor stopped asking
};

// What the terminal reader does: bytes until the line is over, and the end
// of input when the bytes run out first.
Outcome edit(std::string_view keys) {
  LineEditor editor;
  std::size_t consumed = 0;
  // The state is looked at before each byte, so the byte that ends the line is counted as consumed
  // and the one after it is not touched.
  while (consumed < keys.size() && editor.state() == LineState::reading) {
    // Plain char may be signed; the cast keeps bytes such as 0xFF in the range 0 to 255.
    editor.feed_utf8_byte(static_cast<std::uint8_t>(keys[consumed++]));
  }
  // This also settles a character whose bytes were cut off: "ab" followed by E2 82 ends as "ab"
  // and one replacement character.
  if (editor.state() == LineState::reading) editor.end_of_input();
  return {editor.state(), editor.text(), consumed};
}

struct EditCase {
  const char* name;
  std::string keys;
  LineState state;
  std::string line;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditing : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheEditedLine) {
  const EditCase& c = GetParam();
  Outcome outcome = edit(c.keys);
  EXPECT_EQ(outcome.state, c.state);
  EXPECT_EQ(outcome.line, c.line);
}

using std::string_literals::operator""s;
constexpr auto complete = LineState::complete;
constexpr auto failed = LineState::failed;
constexpr auto interrupted = LineState::interrupted;

// Some literals are split because a hex escape takes in every hex digit after it: "\x7f" followed
// directly by "ab" would be read as one escape. In backspace_past_start the first delete removes
// all three bytes of the character, the next two find nothing, and "z" remains. In
// sequence_drops_line_break_inside the carriage return and the 1 are swallowed up to the "~" that
// ends the sequence, so "b" is text again. The cut sequence E2 82 gives one replacement character
// for both bytes, while the overlong C0 AF gives one for each.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    testing::Values(
        EditCase{"carriage_return_ends", "vlt_abc\r", complete, "vlt_abc"},
        EditCase{"line_feed_ends", "vlt_abc\n", complete, "vlt_abc"},
        EditCase{"enter_at_once", "\r", complete, ""},
        EditCase{"end_of_input_keeps_what_was_read", "vlt_abc", complete, "vlt_abc"},
        EditCase{"end_of_input_on_nothing", "", complete, ""},
        EditCase{"delete_removes_last", "abc\x7f\r", complete, "ab"},
        EditCase{"backspace_removes_last", "abc\b\r", complete, "ab"},
        EditCase{"backspace_on_empty_line",
                 "\x7f\b\x7f"
                 "ab\r",
                 complete, "ab"},
        EditCase{"backspace_removes_two_byte_character_whole", "a\xC3\xA9\x7f\r", complete, "a"},
        EditCase{"backspace_removes_four_byte_character_whole", "a\xF0\x9F\x98\x80\x7f\r", complete,
                 "a"},
        EditCase{"backspace_past_start", "\xE2\x82\xAC\x7f\x7f\x7fz\r", complete, "z"},
        EditCase{"ctrl_u_clears", "garbage\x15vlt_x\r", complete, "vlt_x"},
        EditCase{"ctrl_w_removes_last_word", "one two\x17\r", complete, "one "},
        EditCase{"ctrl_w_skips_trailing_spaces", "one two   \x17\r", complete, "one "},
        EditCase{"ctrl_w_twice", "a b c\x17\x17\r", complete, "a "},
        EditCase{"ctrl_w_without_space_clears", "word\x17\r", complete, ""},
        EditCase{"ctrl_w_on_spaces_only_clears", "   \x17\r", complete, ""},
        EditCase{"ctrl_w_trailing_unicode_space", "one two\xE3\x80\x80\x17\r", complete, "one "},
        // Only U+0020 separates words; a no-break space does not.
        EditCase{"ctrl_w_no_break_space_is_no_separator", "one\xC2\xA0two\x17\r", complete, ""},
        EditCase{"arrow_key", "ab\x1b[Dc\x1b[A\r", complete, "abc"},
        EditCase{"application_mode_arrow", "ab\x1bOD\r", complete, "ab"},
        EditCase{"function_key", "a\x1bOPb\r", complete, "ab"},
        EditCase{"sequence_with_parameters", "a\x1b[1;5Cb\r", complete, "ab"},
        EditCase{"bracketed_paste_marks", "\x1b[200~vlt_p\x1b[201~\r", complete, "vlt_p"},
        EditCase{"escape_drops_next_character", "a\x1bxb\r", complete, "ab"},
        EditCase{"escape_drops_even_a_line_break", "a\x1b\rb\r", complete, "ab"},
        EditCase{"sequence_drops_line_break_inside", "a\x1b[\r1~b\r", complete, "ab"},
        EditCase{"tab_ignored", "a\tb\r", complete, "ab"},
        EditCase{"control_characters_ignored",
                 "\x01"
                 "a\x02\x1f\x1c\x00z\r"s,
                 complete, "az"},
        EditCase{"c1_controls_ignored",
                 "a\xC2\x85\xC2\x9B"
                 "b\r",
                 complete, "ab"},
        EditCase{"no_break_space_kept",
                 "a\xC2\xA0"
                 "b\r",
                 complete,
                 "a\xC2\xA0"
                 "b"},
        EditCase{"ctrl_d_on_empty_line_fails", "\x04", failed, ""},
        EditCase{"ctrl_d_after_clearing_fails", "ab\x15\x04", failed, ""},
        EditCase{"ctrl_d_on_text_does_nothing",
                 "ab\x04"
                 "c\r",
                 complete, "abc"},
        EditCase{"ctrl_c_drops_line", "vlt_secret\x03", interrupted, ""},
        EditCase{"invalid_byte_is_replacement",
                 "a\xFF"
                 "b\r",
                 complete,
                 "a\xEF\xBF\xBD"
                 "b"},
        EditCase{"cut_sequence_before_break", "a\xE2\x82\r", complete, "a\xEF\xBF\xBD"},
        EditCase{"cut_sequence_then_letter", "\xE2\x82x\r", complete, "\xEF\xBF\xBDx"},
        EditCase{"cut_sequence_at_end_of_input", "ab\xE2\x82", complete, "ab\xEF\xBF\xBD"},
        EditCase{"overlong_form", "\xC0\xAF\r", complete, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        EditCase{"encoded_surrogate", "\xED\xA0\x80\r", complete,
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        EditCase{"above_unicode_range", "\xF4\x90\x80\x80\r", complete,
                 "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        EditCase{"backspace_removes_replacement", "a\xFF\x7f\r", complete, "a"}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(LineEditing, StopsAtTheFirstLineBreak) {
  // Whatever follows (the rest of a pasted text) stays for the next reader.
  Outcome outcome = edit("vlt_one\nvlt_two\n");
  EXPECT_EQ(outcome.line, "vlt_one");
  // Seven letters and the line feed: the break itself is taken, and nothing after it.
  EXPECT_EQ(outcome.consumed, 8u);
}

TEST(LineEditing, IgnoresKeysOnceTheLineIsOver) {
  LineEditor editor;
  for (char c : std::string("ab\r")) editor.feed(static_cast<unsigned char>(c));
  // After the carriage return a delete no longer shortens the line and a letter no longer extends
  // it; each call just gives the final state again.
  EXPECT_EQ(editor.feed(U'\x7f'), LineState::complete);
  EXPECT_EQ(editor.feed(U'c'), LineState::complete);
  EXPECT_EQ(editor.end_of_input(), LineState::complete);
  EXPECT_EQ(editor.text(), "ab");
}

TEST(LineEditing, FailedLineStaysFailedAtEndOfInput) {
  LineEditor editor;
  editor.feed(U'\x04');
  // On an empty line that is still being read, the end of input gives complete, so this shows that
  // it does not overwrite a failure.
  EXPECT_EQ(editor.end_of_input(), LineState::failed);
}

TEST(LineEditing, TakesCharactersDirectly) {
  // The console reader hands over whole characters, astral ones included.
  LineEditor editor;
  // The delete comes last and removes the U+00E9 before it as one character, leaving "v" and the
  // astral character, which text() gives as four UTF-8 bytes.
  for (char32_t c : std::u32string(U"v\U0001F600\u00e9\x7f")) editor.feed(c);
  editor.feed(U'\r');
  EXPECT_EQ(editor.text(), "v\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace velto::text
