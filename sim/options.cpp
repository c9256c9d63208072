#include "options.h"

#include "accounts.h"

#include <charconv>

namespace velto::sim {

namespace {

template <class N>
std::optional<N> parse_number(const std::string& text, N min, N max) {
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
  if (arg.rfind("--", 0) != 0 || eq == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, eq), arg.substr(eq + 1)};
}

}  // namespace

std::string usage_text() {
  return std::string(
             "Usage: velto-sim [OPTIONS]\n"
             "\n"
             "A local stand-in for the Veltohub service: the same JSON API, a demo account\n"
             "and demo projects whose deployments run through their stages in a few seconds.\n"
             "When ready it prints its base URL on the first line of standard output.\n"
             "\n"
             "Options:\n"
             "  --host HOST           address to listen on (default 127.0.0.1)\n"
             "  --port PORT           port to listen on; 0 picks a free one (default 0)\n"
             "  --token TOKEN         accept this access token (repeatable)\n"
             "  --tokens-file FILE    accept the tokens in FILE, one per line (repeatable)\n"
             "                        Without --token and --tokens-file the demo token\n"
             "                        ") +
         demo_token +
         " is accepted.\n"
         "  --seed-projects N     add N generated projects (up to 1000000)\n"
         "  --no-demo-projects    start without the demo projects\n"
         "  --step-ms MS          duration of each deployment stage (default 1500)\n"
         "  --latency-ms MS       delay every answer by MS milliseconds (default 0)\n"
         "  --state FILE          keep projects, variables, deployments and logs in FILE:\n"
         "                        loaded at start when it exists, saved after each change\n"
         "  --cert FILE           serve HTTPS with this PEM certificate (needs --key)\n"
         "  --key FILE            the PEM private key for --cert\n"
         "  --verbose             log each request on standard error\n"
         "  --help                show this help and exit\n"
         "  --version             show the version and exit\n"
         "\n"
         "Stop it with Ctrl-C or SIGTERM; it then saves the state file and exits with 0.\n";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
  SimOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Option opt = split(args[i]);
    auto value = [&]() -> std::optional<std::string> {
      if (opt.inline_value) return opt.inline_value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto flag_only = [&]() { return !opt.inline_value; };

    if (opt.name == "--help" || opt.name == "-h") {
      if (!flag_only()) return UsageError{"option '--help' takes no value"};
      return ShowHelp{};
    }
    if (opt.name == "--version") {
      if (!flag_only()) return UsageError{"option '--version' takes no value"};
      return ShowVersion{};
    }
    if (opt.name == "--verbose" || opt.name == "--no-demo-projects") {
      if (!flag_only()) return UsageError{"option '" + opt.name + "' takes no value"};
      if (opt.name == "--verbose") options.request_log = RequestLog::on;
      else options.demo_projects = DemoProjects::skip;
      continue;
    }

    const bool known = opt.name == "--host" || opt.name == "--port" || opt.name == "--token" ||
                       opt.name == "--tokens-file" || opt.name == "--seed-projects" ||
                       opt.name == "--step-ms" || opt.name == "--latency-ms" ||
                       opt.name == "--state" || opt.name == "--cert" || opt.name == "--key";
    if (!known && args[i].rfind('-', 0) != 0) {
      return UsageError{"unexpected argument '" + args[i] + "'"};
    }
    if (!known) return UsageError{"unknown option '" + args[i] + "'"};
    const auto v = value();
    if (!v || v->empty()) return UsageError{"option '" + opt.name + "' needs a value"};

    auto bad_value = [&](const char* what) {
      return UsageError{"option '" + opt.name + "' needs " + what + ", not '" + *v + "'"};
    };
    if (opt.name == "--host") {
      options.host = *v;
    } else if (opt.name == "--port") {
      auto n = parse_number<int>(*v, 0, 65535);
      if (!n) return bad_value("a port number from 0 to 65535");
      options.port = *n;
    } else if (opt.name == "--token") {
      options.tokens.push_back(*v);
    } else if (opt.name == "--tokens-file") {
      options.token_files.push_back(*v);
    } else if (opt.name == "--seed-projects") {
      auto n = parse_number<std::size_t>(*v, 0, 1000000);
      if (!n) return bad_value("a count from 0 to 1000000");
      options.seed_projects = *n;
    } else if (opt.name == "--step-ms" || opt.name == "--latency-ms") {
      auto n = parse_number<Millis>(*v, 0, 3600 * 1000);
      if (!n) return bad_value("milliseconds from 0 to 3600000");
      (opt.name == "--step-ms" ? options.step_ms : options.latency_ms) = *n;
    } else if (opt.name == "--state") {
      options.state_file = *v;
    } else if (opt.name == "--cert") {
      options.cert_file = *v;
    } else {
      options.key_file = *v;
    }
  }
  if (options.cert_file.has_value() != options.key_file.has_value()) {
    return UsageError{"--cert and --key go together"};
  }
  return options;
}

}  // namespace velto::sim
