#pragma once

#include <cstdint>
#include <span>

namespace velto::platform {

// One built-in root certificate: where its DER lies in root_der_data(), and
// the OpenSSL hash of its subject (the name of its file in a hashed CA folder).
struct RootEntry {
  std::uint32_t subject_hash;
  std::uint32_t offset;
  std::uint32_t size;
};

// The same roots as ca_bundle_data(), sorted by subject hash.
std::span<const RootEntry> root_entries();
const unsigned char* root_der_data();

}  // namespace velto::platform
