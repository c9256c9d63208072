#pragma once

#include <cstddef>

namespace velto::platform {

// The public root certificate authorities velto trusts, as one PEM text built
// into the binary (not NUL-terminated).
const char* ca_bundle_data();
std::size_t ca_bundle_size();

}  // namespace velto::platform
