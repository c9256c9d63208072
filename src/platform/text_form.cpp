/*
 * Chooses how text is written to each output stream: escaped when the stream is interactive, as
 * sent otherwise. shown() and stream_forms() both go through text_form(), which keeps its answer
 * for each stream.
 */
#include <optional>

#include "platform/output.h"
#include "platform/text_form.h"

namespace velto::platform {

text::TextForm text_form(Stream stream) {
  // Once per stream: a long table asks for every cell.
  static std::optional<text::TextForm> forms[2];
  std::optional<text::TextForm>& form = forms[stream == Stream::standard_output ? 0 : 1];
  // The answer is kept for the rest of the run, even if the stream is redirected later.
  if (!form) form = is_interactive(stream) ? text::TextForm::escaped : text::TextForm::as_sent;
  return *form;
}

text::StreamForms stream_forms() {
  return {text_form(Stream::standard_output), text_form(Stream::standard_error)};
}

std::string shown(std::string_view text, Stream stream) { return text::shown(text, text_form(stream)); }

}  // namespace velto::platform
