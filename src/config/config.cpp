// Placeholder until the configuration file is built.
#include "config/config.h"

#include "failure_exit.h"

namespace velto {
std::filesystem::path config_path() { return "velto/config.json"; }
Config load_config() { return {}; }
void save_config(const Config&) { failure_exit("could not save your login: not implemented yet"); }
Config parse_config(std::string_view) { return {}; }
std::string format_config(const Config&) { return {}; }
}  // namespace velto
