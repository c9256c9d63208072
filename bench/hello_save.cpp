// The floor of `velto logout`: a hello world that also saves a small file
// the way velto saves its configuration (temporary file, flushed to disk,
// renamed), so that the comparison is of start-up, not of the disk.
#include <iostream>
#include <variant>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr const char* signed_out = "{\n  \"api\": null,\n  \"token\": null\n}";
  namespace platform = velto::platform;
  platform::PlaceOpening opening = platform::open_file_place(argv[1], platform::MissingFolders::are_created);
  auto* place = std::get_if<platform::FilePlace>(&opening);
  if (place == nullptr || std::holds_alternative<platform::WriteError>(platform::replace_file(*place, signed_out))) {
    return 1;
  }
  std::cout << "hello, world\n";
}
