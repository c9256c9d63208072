#pragma once

#include <string_view>

namespace velto::platform {

enum class Stream { standard_output, standard_error };

// Results go to standard output, which is buffered; standard error is not.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

// Pushes buffered results out now. A reader that has gone away ends the run
// quietly here, so a follow loop piped into `head` stops instead of polling on.
void flush_stdout();

// Ends the run quietly when standard output's reader has gone, also when
// there was nothing new to write: for loops that may stay silent a long time.
void end_if_reader_gone();

bool is_terminal(Stream stream);

// A terminal, or on Windows a console in any mode: where a control character
// in the text acts on the screen instead of being shown.
bool is_interactive(Stream stream);

}  // namespace velto::platform
