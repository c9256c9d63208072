#pragma once

#include <string_view>

#include "commands/deployment_record.h"
#include "config/connection_settings.h"

namespace velto::commands {

// Asks the service to deploy the project with this "id"; yields its answer.
DeploymentAnswer request_deployment(const config::ConnectionSettings& settings, std::string_view id);

}  // namespace velto::commands
