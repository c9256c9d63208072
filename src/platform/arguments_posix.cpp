/*
 * Copies the first argc words of argv into strings, bytes unchanged.
 */
#include "platform/arguments.h"

namespace velto::platform {

std::vector<std::string> process_arguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace velto::platform
