// The configuration file: any content reads as a record, and a record
// written out reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "config/config.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velto;
  config::Config read = config::parse_config(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::check(config::parse_config(config::format_config(read)) == read, "a written record reads back otherwise");
  return 0;
}
