#pragma once

#include "cli/command_table.h"

namespace velto::commands {

// The project a command acts on, by name or slug.
inline constexpr cli::ArgumentSpec project_argument{.id = "project",
                                                   .kind = cli::ArgumentKind::positional,
                                                   .placeholder = "PROJECT",
                                                   .value_type = cli::ValueType::text,
                                                   .count = cli::Count::one,
                                                   .requirement = cli::Requirement::required};

}  // namespace velto::commands
