// Generated at build time: the root certificates in DER, by subject hash.
#include "platform/embedded_data.h"
#include "platform/root_table.h"
// The files are joined in the order of the entries below, not of their numbers, so that the
// offsets hold.
__asm__(VELTO_READ_ONLY_SECTION
        "velto_roots_begin:\n"
        ".incbin \"@FOLDER@/roots/1.der\"\n"
        ".incbin \"@FOLDER@/roots/2.der\"\n"
        ".incbin \"@FOLDER@/roots/0.der\"\n"
        VELTO_PREVIOUS_SECTION);
extern "C" const unsigned char velto_roots_begin[];
namespace velto::platform {
namespace {
// Hash, offset and length: each offset is the sum of the lengths before it, 422 + 421 = 843.
constexpr RootEntry entries[] = {
    {0x1a60b1c0u, 0u, 422u},
    {0x1a60b1c0u, 422u, 421u},
    {0x393d7314u, 843u, 418u},
};
}
std::span<const RootEntry> root_entries() { return entries; }
const unsigned char* root_der_data() { return velto_roots_begin; }
}
