// The generated manual pages: they render without a warning and name every
// command and option of the tables they are made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/command_table.h"
#include "cli/usage.h"
#include "commands/command_tree.h"
#include "install/install_tools.h"
#include "sim/options.h"

namespace velto::test {
namespace {

RunResult groff(const std::vector<std::string>& arguments) { return run_tool("/usr/bin/groff", arguments); }

// The page as plain text, with every run of white space made one space, so
// that a phrase is found wherever the lines were broken.
std::string rendered(const std::filesystem::path& page) {
  RunResult r = groff({"-man", "-Tascii", "-P-c", "-P-b", "-P-u", page.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text;
  for (char c : r.out) {
    bool space = c == ' ' || c == '\n' || c == '\t';
    if (space && (text.empty() || text.back() == ' ')) continue;
    text += space ? ' ' : c;
  }
  return text;
}

class ManPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ManPage, RendersWithoutAWarning) {
  RunResult r = groff({"-man", "-ww", "-z", (docs_dir / GetParam()).string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Pages, ManPage, ::testing::Values("velto.1", "velto-sim.1"));

void expect_commands_named(const cli::CommandSpec& command, const std::string& usage_name, const std::string& page) {
  std::string usage = cli::render(cli::usage_line(command, usage_name), cli::Colour::off);
  EXPECT_NE(page.find(usage), std::string::npos) << "usage line: " << usage;
  EXPECT_NE(page.find(std::string(command.description)), std::string::npos) << command.description;
  for (const cli::ArgumentSpec& argument : command.arguments) {
    std::string shown = cli::argument_display(argument);
    if (argument.short_name != 0) shown = "-" + std::string(1, static_cast<char>(argument.short_name)) + ", " + shown;
    EXPECT_NE(page.find(shown), std::string::npos) << usage << ": " << shown;
    if (!argument.help.empty()) {
      EXPECT_NE(page.find(shown + " " + std::string(argument.help)), std::string::npos) << usage << ": " << shown;
    }
  }
  for (const cli::CommandSpec& subcommand : command.subcommands) {
    expect_commands_named(subcommand, usage_name + " " + std::string(subcommand.name), page);
  }
}

TEST(VeltoManPage, NamesEveryCommandAndOptionOfTheTable) {
  const std::string page = rendered(docs_dir / "velto.1");
  expect_commands_named(commands::command_tree(), "velto", page);
}

// Every argument of every command, with the words the manual page says of
// it: the help text and the manual's own sentences after it.
void expect_arguments_described(const cli::CommandSpec& command, const std::string& usage_name,
                                const std::string& page) {
  for (const cli::ArgumentSpec& argument : command.arguments) {
    std::string shown = cli::argument_display(argument);
    if (argument.short_name != 0) shown = "-" + std::string(1, static_cast<char>(argument.short_name)) + ", " + shown;
    EXPECT_FALSE(argument.manual.empty()) << usage_name << ": " << shown << " has no words of its own";
    std::string said(argument.help);
    if (!argument.default_value.empty()) said += " [default: " + std::string(argument.default_value) + "]";
    if (!said.empty()) said += ". ";
    said += argument.manual;
    EXPECT_NE(page.find(shown + " " + said), std::string::npos) << usage_name << ": " << shown;
  }
  for (const cli::CommandSpec& subcommand : command.subcommands) {
    expect_arguments_described(subcommand, usage_name + " " + std::string(subcommand.name), page);
  }
}

TEST(VeltoManPage, DescribesEveryArgumentInWordsOfItsOwn) {
  const std::string page = rendered(docs_dir / "velto.1");
  expect_arguments_described(commands::command_tree(), "velto", page);
}

TEST(VeltoManPage, SaysThatNoProxyIsUsedAndOnlyTheBuiltInRootsAreTrusted) {
  const std::string page = rendered(docs_dir / "velto.1");
  for (const char* text : {"never through a proxy", "https_proxy", "no_proxy", "proxy settings are ignored",
                           "trusts only the public root certificate authorities built into it",
                           "velto cannot reach the service", "could not reach Veltohub."}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST(VeltoManPage, NamesTheFileTheVariablesAndTheExitStatuses) {
  const std::string page = rendered(docs_dir / "velto.1");
  for (const char* text : {"$XDG_CONFIG_HOME/velto/config.json", "~/.config/velto/config.json",
                           "%APPDATA%\\velto\\config.json", "VELTO_API", "VELTO_TOKEN", "VELTO_DEBUG",
                           "EXIT STATUS", "EXAMPLES", "velto " VELTO_VERSION}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST(SimManPage, NamesEveryOptionOfTheTable) {
  const std::string page = rendered(docs_dir / "velto-sim.1");
  for (const sim::SimOption& option : sim::sim_option_table()) {
    std::string shown(option.name);
    if (!option.placeholder.empty()) shown += " " + std::string(option.placeholder);
    std::string help_start = option.help.substr(0, option.help.find(' ', 20));
    EXPECT_NE(page.find(shown + " " + help_start), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace velto::test
