/*
 * Turns the command line into settings, a request for help or version, or a usage error, and
 * writes the help text. The table from sim_option_table drives both: find_option accepts only
 * names listed there, and option_rows prints its rows. parse_options walks the arguments once,
 * handles options without a placeholder itself and passes the rest to take_value, which checks and
 * stores the value. The first problem found ends the walk and is returned.
 */
#include "options.h"

#include "accounts.h"

#include <algorithm>
#include <charconv>

namespace velto::sim {

namespace {

// Accepts a number only when it fills the whole text and lies from min to max inclusive.
// from_chars takes no leading space or plus sign and reports empty or overflowing text through ec;
// the test of ptr refuses a tail, as in 80x.
template <class N>
std::optional<N> parse_number(std::string_view text, N min, N max) {
  N value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

// Splits "--name=value" and "--name value"; reports a missing value.
struct Option {
  std::string name;
  std::optional<std::string> inline_value;
};

Option split(const std::string& arg) {
  auto eq = arg.find('=');
  // Cuts at the first '=' only, so --answer=GET /x 200 a=b keeps a=b in its value. Arguments
  // without a leading -- stay whole.
  if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

const SimOption* find_option(std::string_view name) {
  const auto& table = sim_option_table();
  auto it = std::find_if(table.begin(), table.end(), [name](const SimOption& o) { return o.name == name; });
  return it == table.end() ? nullptr : &*it;
}

// The first word of `text` and the rest after one space.
std::pair<std::string, std::string> first_word(const std::string& text) {
  auto space = text.find(' ');
  if (space == std::string::npos) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
}

// "GET /projects": a method in capitals and a path from "/".
std::optional<RouteKey> parse_route(const std::string& text) {
  auto [method, path] = first_word(text);
  const bool method_ok = !method.empty() && std::all_of(method.begin(), method.end(), [](char c) {
    return c >= 'A' && c <= 'Z';
  });
  if (!method_ok || !path.starts_with('/') || path.find_first_of(" ?") != std::string::npos) return std::nullopt;
  return RouteKey{method, path};
}

// "GET /projects 503 {"error":"down"}": a route, a status and the body,
// which may be empty.
std::optional<CannedAnswer> parse_answer(const std::string& text) {
  auto [method, after_method] = first_word(text);
  auto [path, after_path] = first_word(after_method);
  // Each call cuts one word, and what is left after the third is the body, spaces included: GET
  // /projects 503 down now gives the body "down now". A doubled space before the status makes an
  // empty word, which fails the checks below.
  auto [status_text, body] = first_word(after_path);
  auto route = parse_route(method + " " + path);
  auto status = parse_number<int>(status_text, 100, 599);
  if (!route || !status) return std::nullopt;
  return CannedAnswer{*route, *status, body};
}

// Help texts are wrapped to 80 columns, indented under the column of the
// first line's text.
constexpr std::size_t help_column = 30;
constexpr std::size_t line_width = 80;

std::string option_rows() {
  std::string rows;
  for (const SimOption& option : sim_option_table()) {
    std::string line = "  " + std::string(option.name);
    if (!option.placeholder.empty()) line += " " + std::string(option.placeholder);
    // Two spaces must separate the label from the help. --fail-next-deploy PROJECT is 28
    // characters with its indent and just fits; the --answer label takes 36 and gets a line of its
    // own.
    if (line.size() + 2 > help_column) {
      rows += line + "\n";
      line.clear();
    }
    std::string help = option.help;
    if (option.repeatable) help += " (repeatable)";
    std::size_t start = 0;
    while (start < help.size()) {
      line.resize(help_column, ' ');
      std::size_t room = line_width - help_column;
      std::size_t end = help.size();
      if (end - start > room) {
        // The space may lie at start + room itself, since it is not printed. With no space to
        // break at, the next line cuts the word at 50 characters, which also keeps end above start
        // so that the loop advances.
        end = help.rfind(' ', start + room);
        if (end == std::string::npos || end <= start) end = std::min(help.size(), start + room);
      }
      line += help.substr(start, end - start);
      rows += line + "\n";
      line.clear();
      start = end < help.size() && help[end] == ' ' ? end + 1 : end;
    }
  }
  return rows;
}

// Puts the value `v` of the option `name`, which takes one, into `options`.
std::optional<UsageError> take_value(SimOptions& options, const std::string& name, const std::string& v) {
  auto bad_value = [&](const char* what) {
    return UsageError{"option '" + name + "' needs " + what + ", not '" + v + "'"};
  };
  // Giving an option again replaces a single value, while tokens, files, accounts, answers and the
  // other lists grow.
  if (name == "--host") {
    options.host = v;
  } else if (name == "--port") {
    auto n = parse_number<int>(v, 0, 65535);
    if (!n) return bad_value("a port number from 0 to 65535");
    options.port = *n;
  } else if (name == "--token") {
    options.tokens.push_back(v);
  } else if (name == "--tokens-file") {
    options.token_files.push_back(v);
  } else if (name == "--seed-projects") {
    auto n = parse_number<std::size_t>(v, 0, 1000000);
    if (!n) return bad_value("a count from 0 to 1000000");
    options.seed_projects = *n;
  } else if (name == "--step-ms" || name == "--latency-ms") {
    auto n = parse_number<Millis>(v, 0, 3600 * 1000);
    if (!n) return bad_value("milliseconds from 0 to 3600000");
    (name == "--step-ms" ? options.step_ms : options.latency_ms) = *n;
  } else if (name == "--account") {
    // The name is all that follows the first space: 'T1 Build Bot' is token T1 and name Build Bot.
    auto [token, account_name] = first_word(v);
    if (account_name.empty()) return bad_value("'TOKEN NAME'");
    options.accounts.push_back({token, account_name});
  } else if (name == "--fail-next-deploy") {
    options.fail_next_deploy.push_back(v);
  } else if (name == "--answer") {
    auto answer = parse_answer(v);
    if (!answer) return bad_value("'METHOD PATH STATUS BODY' with a status from 100 to 599");
    options.answers.push_back(std::move(*answer));
  } else if (name == "--cut-off") {
    auto route = parse_route(v);
    if (!route) return bad_value("'METHOD PATH'");
    options.cut_off.push_back(std::move(*route));
  } else if (name == "--state") {
    options.state_file = v;
  } else if (name == "--cert") {
    options.cert_file = v;
  } else {
    // Reached by --key alone, as parse_options passes on only names from the table. A new option
    // with a value needs its own branch above, or its value would land here.
    options.key_file = v;
  }
  return std::nullopt;
}

}  // namespace

// Built once, on the first call, so pointers into it from find_option stay valid. An empty
// placeholder marks an option that takes no value, which parse_options relies on.
const std::vector<SimOption>& sim_option_table() {
  static const std::vector<SimOption> table = {
      {"--host", "HOST", "address to listen on (default 127.0.0.1)"},
      {"--port", "PORT", "port to listen on; 0 picks a free one (default 0)"},
      {"--token", "TOKEN", "accept this access token", true},
      {"--tokens-file", "FILE",
       "accept the tokens in FILE, one per line; without --token and --tokens-file the demo token " +
           std::string(demo_token) + " is accepted",
       true},
      {"--account", "'TOKEN NAME'",
       "add an account called NAME that signs in with TOKEN and has projects of its own: the same "
       "projects as the demo account at start, changed and deployed apart from them and not kept in the "
       "--state file",
       true},
      {"--seed-projects", "N", "add N generated projects (up to 1000000)"},
      {"--no-demo-projects", "", "start without the demo projects"},
      {"--step-ms", "MS", "duration of each deployment stage (default 1500)"},
      {"--latency-ms", "MS", "delay every answer by MS milliseconds (default 0)"},
      {"--fail-next-deploy", "PROJECT",
       "make the next deployment of PROJECT (its id or slug) fail at the end of its build", true},
      {"--answer", "'METHOD PATH STATUS BODY'",
       "answer METHOD PATH (without its query) with STATUS and BODY instead of the service, once the "
       "token is accepted",
       true},
      {"--cut-off", "'METHOD PATH'",
       "cut the body of the answer to METHOD PATH off half way: its length is announced in full, half "
       "of it is sent and the connection closed",
       true},
      {"--state", "FILE",
       "keep projects, variables, deployments and logs in FILE: loaded at start when it exists, saved "
       "after each change"},
      {"--cert", "FILE", "serve HTTPS with this PEM certificate (needs --key)"},
      {"--key", "FILE", "the PEM private key for --cert"},
      {"--verbose", "", "log each request on standard error"},
      {"--help", "", "show this help and exit"},
      {"--version", "", "show the version and exit"},
  };
  return table;
}

std::string usage_text() {
  std::string text = "Usage: velto-sim [OPTIONS]\n\n";
  // The description, wrapped like the help texts but from the margin.
  std::string_view rest = sim_description;
  while (!rest.empty()) {
    // Breaks at the last space within reach of 78 columns. When there is none, rfind returns npos
    // and all the rest goes on one line.
    std::size_t end = rest.size() <= line_width - 2 ? rest.size() : rest.rfind(' ', line_width - 2);
    text += std::string(rest.substr(0, end)) + "\n";
    rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
  }
  return text + "\nOptions:\n" + option_rows() + "\n" + std::string(sim_stopping) + "\n";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Option opt = split(args[i]);
    // Prefers the text after '='; otherwise it takes the next argument, whatever it looks like,
    // and moves i past it. It must therefore be called once per option, and only for those with a
    // value.
    auto value = [&]() -> std::optional<std::string> {
      if (opt.inline_value) return opt.inline_value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    const std::string& name = opt.name == "-h" ? "--help" : opt.name;
    const SimOption* known = find_option(name);
    if (known == nullptr) {
      if (args[i].rfind('-', 0) != 0) return UsageError{"unexpected argument '" + args[i] + "'"};
      return UsageError{"unknown option '" + args[i] + "'"};
    }

    if (known->placeholder.empty()) {
      if (opt.inline_value) return UsageError{"option '" + name + "' takes no value"};
      // Returns at once: arguments after --help or --version go unread, while an error before them
      // wins.
      if (name == "--help") return ShowHelp{};
      if (name == "--version") return ShowVersion{};
      if (name == "--verbose") options.request_log = RequestLog::on;
      if (name == "--no-demo-projects") options.demo_projects = DemoProjects::skip;
      continue;
    }

    const auto v = value();
    // Covers both a missing last argument and --host= with nothing after it, so take_value never
    // gets an empty string from here.
    if (!v || v->empty()) return UsageError{"option '" + name + "' needs a value"};

    if (auto error = take_value(options, name, *v)) return *error;
  }
  // Checked after the loop, so the two may come in either order and with other options between
  // them.
  if (options.cert_file.has_value() != options.key_file.has_value()) {
    return UsageError{"--cert and --key go together"};
  }
  return options;
}

}  // namespace velto::sim
