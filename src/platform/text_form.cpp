#include <optional>

#include "platform/output.h"
#include "platform/terminal_form.h"

namespace velto::platform {

TextForm text_form(Stream stream) {
  // Once per stream: a long table asks for every cell.
  static std::optional<TextForm> forms[2];
  std::optional<TextForm>& form = forms[stream == Stream::standard_output ? 0 : 1];
  if (!form) form = is_interactive(stream) ? TextForm::escaped : TextForm::as_sent;
  return *form;
}

std::string shown(std::string_view text, Stream stream) { return shown(text, text_form(stream)); }

}  // namespace velto::platform
