/*
 * Decides about colour from the environment and the kind of stream. The first check that applies
 * settles it, so their order is their precedence: NO_COLOR beats CLICOLOR_FORCE, which in turn
 * colours even a pipe.
 */
#include "cli/colour_choice.h"

#include "platform/environment.h"

namespace velto::cli {

namespace {

bool set_non_empty(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

Colour decide_colour(const ColourEnvironment& environment, Terminal terminal) {
  if (set_non_empty(environment.no_color)) return Colour::off;
  if (set_non_empty(environment.clicolor_force)) return Colour::on;
  // An unset variable never equals "0", so it falls through.
  if (environment.clicolor == "0") return Colour::off;
  if (terminal == Terminal::no) return Colour::off;
  if (environment.term != "dumb") return Colour::on;
  // Here being set is enough, even to an empty text: TERM=dumb with CI= still gives colour.
  return environment.clicolor || environment.ci ? Colour::on : Colour::off;
}

ColourEnvironment colour_environment() {
  return {.no_color = platform::environment_variable("NO_COLOR"),
          .clicolor_force = platform::environment_variable("CLICOLOR_FORCE"),
          .clicolor = platform::environment_variable("CLICOLOR"),
          .term = platform::environment_variable("TERM"),
          .ci = platform::environment_variable("CI")};
}

Colour colour_for(platform::Stream stream) {
  return decide_colour(colour_environment(),
                       platform::is_terminal(stream) ? Terminal::yes : Terminal::no);
}

}  // namespace velto::cli
