// Placeholder until the connection settings are built.
#include "config/connection_settings.h"

#include "failure_exit.h"

namespace velto {
ConnectionSettings connection_settings() { failure_exit("you are not signed in. Run: velto login"); }
}  // namespace velto
