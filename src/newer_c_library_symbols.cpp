// The two symbols of a newer C library that the statically linked C++
// library names, defined here for the older C library the release build is
// made against (cmake/system_floor.cmake); linked into that build only.
#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {

// "Perhaps not single-threaded": reference counts then always stay atomic,
// which is right either way.
char __libc_single_threaded = 0;

// For std::random_device, linked in whether used or not (velto never
// calls it): the kernel's generator, which cannot run dry once seeded.
std::uint32_t arc4random() {
  std::uint32_t value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  while (filled < sizeof value) {
    ssize_t got = ::getrandom(bytes + filled, sizeof value - filled, 0);
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
    } else if (got < 0 && errno != EINTR) {
      std::abort();  // arc4random has no way to fail
    }
  }
  return value;
}

}
