#include "platform/file_exposure.h"

namespace velto::platform {

Exposure exposure_of(unsigned owner, unsigned mode, unsigned me) {
  constexpr unsigned group_or_others_write = 0022;
  if (owner != me && owner != 0) return Exposure::other_owner;
  if ((mode & group_or_others_write) != 0) return Exposure::writable_by_others;
  return Exposure::none;
}

}  // namespace velto::platform
