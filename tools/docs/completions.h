#pragma once

#include <string>

namespace velto::docs {

// Completion scripts for velto's commands, subcommands and options, one per
// shell. A value (a project, a variable, the value of an option) completes
// to nothing: completing never reaches the network.
std::string bash_completion();
std::string zsh_completion();
std::string fish_completion();

}  // namespace velto::docs
