// The floor of `velto logout`: a hello world that also saves a small file
// the way velto saves its configuration (temporary file, flushed to disk,
// renamed), so that the comparison is of start-up, not of the disk.
#include <iostream>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  constexpr const char* signed_out = "{\n  \"api\": null,\n  \"token\": null\n}";
  if (velto::platform::replace_file(argv[1], signed_out)) return 1;
  std::cout << "hello, world\n";
}
