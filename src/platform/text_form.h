#pragma once

#include <string>
#include <string_view>

#include "platform/output.h"
#include "text/terminal_form.h"

namespace velto::platform {

// The form for `stream` in this run, asked of the system once per stream.
text::TextForm text_form(Stream stream);
text::StreamForms stream_forms();

// `text` as it is to be written to `stream`.
std::string shown(std::string_view text, Stream stream);

}  // namespace velto::platform
