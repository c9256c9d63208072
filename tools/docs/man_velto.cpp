/*
 * Builds the velto manual page as one roff string. Synopsis, commands and options are generated
 * from the command levels, while the other sections are mostly prose kept here. Text from the
 * command table is plain and is escaped by the roff helpers on its way in; the raw-string sections
 * are finished roff and are appended untouched. velto_man_page fixes the order of the sections.
 */
#include <stdexcept>
#include <string>

#include "cli/usage.h"
#include "command_levels.h"
#include "config/connection_settings.h"
#include "man_pages.h"
#include "roff.h"

namespace velto::docs {

namespace {

// Colour is off because escape sequences would end up in the page. The line has to begin with
// level.usage_name, since velto_man_page cuts that many characters off its front.
std::string usage_text(const CommandLevel& level) {
  return cli::render(cli::usage_line(*level.command, level.usage_name), cli::Colour::off);
}

// A positional argument is its display form in italics. A named one lists its spellings in bold,
// then its placeholder if it takes a value: -n and --lines with placeholder N read "-n, --lines
// <N>", the commas staying outside the bold.
std::string label_of(const cli::ArgumentSpec& argument) {
  if (!cli::is_named(argument)) return roff_italic(cli::argument_display(argument));
  std::string label;
  for (const std::string& spelling : spellings(argument)) {
    label += (label.empty() ? "" : ", ") + roff_bold(spelling);
  }
  if (takes_value(argument)) label += " " + roff_italic("<" + std::string(argument.placeholder) + ">");
  return label;
}

// The help text as the help page shows it, then the manual's own words; an
// argument without them stops the build, so that none is left undescribed.
std::string body_of(const cli::ArgumentSpec& argument) {
  if (argument.manual.empty()) {
    throw std::logic_error("the argument '" + std::string(argument.id) + "' has no words for the manual page");
  }
  // Help "Lines to show", default "100" and manual "Oldest first." give "Lines to show [default:
  // 100]. Oldest first." With neither help nor default, the manual's words stand alone. Escaping
  // comes last, over the joined text, so that nothing is escaped twice.
  std::string body(argument.help);
  if (!argument.default_value.empty()) body += " [default: " + std::string(argument.default_value) + "]";
  if (!body.empty()) body += ". ";
  return roff_text(body + std::string(argument.manual));
}

// Entries keep the order of the command's argument list; an empty list gives an empty string.
// Serves both the sections under COMMANDS and the root's OPTIONS.
std::string arguments_of(const cli::CommandSpec& command) {
  std::string text;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    text += roff_entry(label_of(argument), body_of(argument));
  }
  return text;
}

std::string commands_section(const std::vector<CommandLevel>& levels) {
  std::string text = ".SH COMMANDS\n";
  for (const CommandLevel& level : levels) {
    // A level without a parent key gets no section here; the root's arguments are printed under
    // OPTIONS instead.
    if (level.parent_key.empty()) continue;
    // The double quotes make the whole usage line one heading argument. roff_text leaves double
    // quotes as they are, so a usage line must not contain one.
    text += ".SS \"" + roff_text(usage_text(level)) + "\"\n";
    text += roff_text(level.command->description) + "\n";
    text += arguments_of(*level.command);
  }
  return text;
}

// Finished roff: \(lq and \(rq print curly quotes and \e prints a backslash, so \(lq\en\(rq shows
// a quoted \n. Passing it through roff_text would print this markup literally. When refilling the
// text, let no line of prose begin with a period or an apostrophe, which roff reads as a request.
constexpr std::string_view description =
    R"(.SH DESCRIPTION
.B velto
is a command-line client for Veltohub: sign in with a personal access token,
list your projects, see a project's deployment state, deploy and follow the
deployment, read or follow logs, and edit environment variables.
A run carries out exactly one command and ends.
Results are plain lines on standard output; a failure is one line on
standard error that begins with \(lqerror:\(rq.
A project is named by its id, its slug or its name.
.PP
On a terminal (on Windows, a console), text from Veltohub (names, states,
addresses, log lines, variables, the account, the service's error messages)
and the words you typed that a message quotes are shown, never obeyed:
a line feed appears as \(lq\en\(rq, a carriage return as \(lq\er\(rq,
an escape as \(lq\ee\(rq, any other control character and DEL as
\(lq\exHH\(rq, a C1 control (U+0080 to U+009F) as \(lq\eu00HH\(rq,
a byte that is not valid UTF-8 as \(lq\exHH\(rq, and a backslash as
\(lq\e\e\(rq; tabs and other letters are kept.
Into a pipe or a file every byte is written as received.
)";

// What a user behind a company network asks first.
constexpr std::string_view network_section =
    R"(.SH NETWORK
.B velto
connects to Veltohub directly, never through a proxy:
the proxy variables (\fBhttps_proxy\fR, \fBhttp_proxy\fR, \fBall_proxy\fR,
\fBno_proxy\fR, in either letter case) and, on Windows, the system's proxy
settings are ignored.
It trusts only the public root certificate authorities built into it
(the public list of the ca\-certificates package, as it stood when this
velto was built): neither the system's certificate store nor a certificate
authority added to it is used.
So where every connection must go through a proxy, or where a company's
proxy inspects encrypted connections with a certificate authority of its
own, velto cannot reach the service: every command that calls it ends with
\(lqcould not reach Veltohub.\(rq, and with \fBVELTO_DEBUG=1\fR the cause
follows.
Run it from a network that reaches the service directly.
)";

// roff_entry takes its body as roff, so the bodies may carry italics of their own. The .PP after
// the last entry ends the list; without it the closing sentence would be indented under the
// Windows path.
std::string files_section() {
  return ".SH FILES\n"
         "The saved token, and an optional API base URL in the member\n" +
         roff_bold("api") +
         ", are kept in a JSON file readable by you alone:\n" +
         roff_entry(roff_italic("$XDG_CONFIG_HOME/velto/config.json"),
                    "on Linux and other Unix systems, or " + roff_italic("~/.config/velto/config.json") +
                        " when XDG_CONFIG_HOME is not set to an absolute path;") +
         roff_entry(roff_italic("%APPDATA%\\velto\\config.json"),
                    "on Windows, in the roaming application-data folder.") +
         ".PP\n" + roff_bold("velto login") + " writes it and " + roff_bold("velto logout") +
         " removes the token from it.\n";
}

// The default address comes from the configuration code, so the page follows a change there. The
// proxy entry says "NETWORK, below", which holds only while velto_man_page appends network_section
// after this one.
std::string environment_section() {
  return ".SH ENVIRONMENT\n" +
         roff_entry(roff_bold("VELTO_API"), "The API base URL, instead of the one in the file and the default " +
                                                roff_text(config::default_api_base) + ".") +
         roff_entry(roff_bold("VELTO_TOKEN"), "The access token, instead of the one in the file.") +
         roff_entry(roff_bold("VELTO_DEBUG"),
                    "Set to anything but empty, 0, false, no or off (in any case): one line per request on "
                    "standard error (method, URL, status, bytes and milliseconds), and for a request that got "
                    "no answer its cause after the usual message; also which proxy variables are set and so "
                    "ignored, the issuer of a server certificate that no built-in root vouches for, where a "
                    "redirect to another origin went without the token, and why config.json was not used. "
                    "The token and any password are never shown. Standard output stays the same.") +
         roff_entry(roff_bold("https_proxy") + ", " + roff_bold("http_proxy") + ", " + roff_bold("all_proxy") +
                        ", " + roff_bold("no_proxy"),
                    "Ignored: velto uses no proxy (NETWORK, below).") +
         roff_entry(roff_bold("NO_COLOR") + ", " + roff_bold("CLICOLOR_FORCE") + ", " + roff_bold("CLICOLOR"),
                    "Whether help pages and usage errors are coloured; " + roff_bold("NO_COLOR") +
                        " set to a non-empty value turns colour off.");
}

// Each .TP takes the next line, the bold status, as its label and the line after that as its text.
// The statuses are written by hand, not drawn from a table.
constexpr std::string_view exit_status_section =
    R"(.SH EXIT STATUS
.TP
.B 0
The command completed, or help or the version was shown.
.TP
.B 1
A failure, or a deployment that failed.
.TP
.B 2
A usage error, or no command given.
)";

// Plain command lines, one to a line; roff_verbatim escapes them where they are used.
constexpr std::string_view examples =
    "velto login\n"
    "velto projects\n"
    "velto deploy shop\n"
    "velto logs shop --follow\n"
    "velto env set shop GREETING=hello --deploy\n"
    "VELTO_DEBUG=1 velto status shop\n";

}  // namespace

// The root is the first level, so the list must not be empty, and it is a reference into that
// list, which has to stay unchanged while the page is built.
std::string velto_man_page() {
  const std::vector<CommandLevel> levels = command_levels();
  const CommandLevel& root = levels.front();
  std::string page = ".TH VELTO 1 \"\" \"velto " + std::string(cli::program_version) + "\" \"User Commands\"\n";
  // Command lines are neither hyphenated nor stretched.
  page += ".nh\n.ad l\n";
  // The escaped hyphen between name and summary is the form that whatis and apropos look for.
  page += ".SH NAME\nvelto \\- " + roff_text(root.command->description) + "\n";
  page += ".SH SYNOPSIS\n";
  for (const CommandLevel& level : levels) {
    // A command that has subcommands gets no synopsis line of its own, the root excepted. The root
    // is recognised by its address, so the loop must go by reference; with a copy the test would
    // never match it.
    if (!level.command->subcommands.empty() && &level != &root) continue;
    // Only the command's name is bold: "velto logs <PROJECT>" is cut after the 10 characters of
    // "velto logs", and " <PROJECT>" follows in the normal font. Without .br the lines would be
    // run together as one paragraph.
    page += ".br\n" + roff_bold(level.usage_name) + roff_text(usage_text(level).substr(level.usage_name.size())) + "\n";
  }
  page += description;
  page += commands_section(levels);
  page += ".SH OPTIONS\n" + arguments_of(*root.command);
  page += files_section();
  page += environment_section();
  page += network_section;
  page += exit_status_section;
  page += ".SH EXAMPLES\n";
  page += roff_verbatim(examples);
  page += ".SH SEE ALSO\n.BR velto\\-sim (1)\n";
  return page;
}

}  // namespace velto::docs
