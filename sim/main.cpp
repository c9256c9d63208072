// velto-sim: a local stand-in for the Veltohub service, for trying velto and
// testing scripts that drive it without touching a real account.
#include "accounts.h"
#include "clock.h"
#include "options.h"
#include "persistence.h"
#include "seed.h"
#include "serve.h"
#include "state.h"
#include "stop_signals.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace velto::sim;

constexpr int exit_failure = 1;
// A wrong command line ends with this code; a start that fails later ends with exit_failure.
constexpr int exit_usage = 2;

// Gathers the tokens of the command line first, then those of each file in the order given.
// Returns nothing when a file cannot be read, which main turns into a failed start; an empty list
// is allowed and only warned about.
std::optional<std::vector<std::string>> collect_tokens(const SimOptions& options) {
  std::vector<std::string> tokens = options.tokens;
  for (const auto& path : options.token_files) {
    auto from_file = read_tokens_file(path);
    if (!from_file) {
      std::fprintf(stderr, "velto-sim: cannot read the tokens file '%s'\n", path.c_str());
      return std::nullopt;
    }
    tokens.insert(tokens.end(), from_file->begin(), from_file->end());
  }
  // Asks the options, not the collected list: a tokens file with only comments leaves the list
  // empty and does not bring the demo token back.
  if (options.tokens.empty() && options.token_files.empty()) tokens.push_back(demo_token);
  if (tokens.empty()) {
    std::fprintf(stderr, "velto-sim: warning: no tokens given, every request will be refused\n");
  }
  for (const auto& token : tokens) {
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (token.rfind(token_prefix, 0) != 0) {
      std::fprintf(stderr,
                   "velto-sim: warning: the token '%s' does not start with '%s'; velto login "
                   "will refuse it (VELTO_TOKEN still works)\n",
                   token.c_str(), token_prefix);
    }
  }
  return tokens;
}

// Builds a set as for a first start, demo projects before generated ones. Both take one reading of
// the clock, so their times are relative to the same moment.
std::vector<Project> seeded_projects(const SimOptions& options) {
  const Millis now = now_ms();
  std::vector<Project> projects;
  if (options.demo_projects == DemoProjects::seed) projects = demo_projects(now, options.step_ms);
  auto generated = generated_projects(options.seed_projects, now, options.step_ms);
  projects.insert(projects.end(), std::make_move_iterator(generated.begin()),
                  std::make_move_iterator(generated.end()));
  return projects;
}

// Indexes the projects by id; two with one id end the start.
bool index_or_report(SimState& state) {
  if (auto duplicate = index_projects(state)) {
    std::fprintf(stderr, "velto-sim: two projects have the id '%s'\n", duplicate->c_str());
    return false;
  }
  return true;
}

// Another account's projects: seeded as at a first start, never saved.
bool fill_account_state(const SimOptions& options, SimState& state) {
  state.step_ms = options.step_ms;
  state.projects = seeded_projects(options);
  return index_or_report(state);
}

// Each named project's next deployment fails, in every set that has it.
bool mark_failing_deployments(const SimOptions& options, ProjectSets& states) {
  for (const std::string& name : options.fail_next_deploy) {
    bool found = false;
    for (SimState& state : states) {
      // A name that some sets lack is fine; only one found in no set ends the start.
      if (auto id = project_id_for(state, name)) {
        state.fail_next_deploy.insert(*id);
        found = true;
      }
    }
    if (!found) {
      std::fprintf(stderr, "velto-sim: --fail-next-deploy: there is no project '%s'\n", name.c_str());
      return false;
    }
  }
  return true;
}

// Loads the state file when there is one, and seeds otherwise.
bool fill_state(const SimOptions& options, SimState& state) {
  state.step_ms = options.step_ms;
  state.state_file = options.state_file;
  bool loaded = false;
  if (options.state_file) {
    // There are three outcomes: an error stops the start, a list of projects is taken over, and
    // anything else leaves loaded false and leads to seeding.
    auto result = load_projects(*options.state_file);
    if (auto* error = std::get_if<LoadError>(&result)) {
      std::fprintf(stderr, "velto-sim: %s\n", error->message.c_str());
      return false;
    }
    if (auto* projects = std::get_if<std::vector<Project>>(&result)) {
      state.projects = std::move(*projects);
      loaded = true;
      if (options.seed_projects > 0 || options.demo_projects == DemoProjects::skip) {
        std::fprintf(stderr,
                     "velto-sim: note: projects come from '%s'; --seed-projects and "
                     "--no-demo-projects apply only when it does not exist yet\n",
                     options.state_file->c_str());
      }
    }
  }
  if (!loaded) state.projects = seeded_projects(options);
  // Indexing comes before the save below, so that a freshly seeded set with a repeated id is not
  // written to the state file.
  if (!index_or_report(state)) return false;
  // Find out now, not at the first change, that the state cannot be kept.
  if (!loaded && options.state_file) {
    if (auto error = save_projects(*options.state_file, state.projects)) {
      std::fprintf(stderr, "velto-sim: %s\n", error->c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  block_stop_signals();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const ParsedOptions parsed = parse_options(args);
  if (std::holds_alternative<ShowHelp>(parsed)) {
    std::fputs(usage_text().c_str(), stdout);
    return 0;
  }
  if (std::holds_alternative<ShowVersion>(parsed)) {
    std::printf("velto-sim %s\n", sim_version);
    return 0;
  }
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "velto-sim: %s\nTry 'velto-sim --help' for the options.\n",
                 error->message.c_str());
    return exit_usage;
  }
  // Help, version and usage errors have returned by now, which leaves the options.
  const SimOptions& options = std::get<SimOptions>(parsed);

  const auto tokens = collect_tokens(options);
  if (!tokens) return exit_failure;
  Accounts accounts = make_accounts(*tokens);
  for (const ExtraAccount& extra : options.accounts) {
    // Runs after make_accounts, so a token already given by --token or a file is refused here, as
    // is one shared by two --account options.
    if (!add_account(accounts, extra.token, extra.name)) {
      std::fprintf(stderr, "velto-sim: the token of --account '%s' is already in use\n", extra.name.c_str());
      return exit_failure;
    }
  }

  // One state for each set number, so that an account's projects value can index this vector.
  // Without --account there is just one.
  ProjectSets states(project_sets(accounts));
  // Set 0 is the demo account's and the only one given a state file.
  if (!fill_state(options, states.front())) return exit_failure;
  for (std::size_t i = 1; i < states.size(); ++i) {
    if (!fill_account_state(options, states[i])) return exit_failure;
  }
  // Needs all sets filled first, since names are looked up in each of them.
  if (!mark_failing_deployments(options, states)) return exit_failure;
  const SimState& state = states.front();

  if (options.tokens.empty() && options.token_files.empty()) {
    std::fprintf(stderr, "velto-sim: %zu projects; accepting the demo token %s\n",
                 state.projects.size(), demo_token);
  } else {
    // Counts distinct tokens, those of --account included, because the map holds a token given
    // twice only once.
    std::fprintf(stderr, "velto-sim: %zu projects; accepting %zu token(s)\n",
                 state.projects.size(), accounts.by_token.size());
  }
  // What serve returns becomes the exit status.
  return serve(options, states, accounts);
}
