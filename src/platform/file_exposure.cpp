/*
 * Judges by owner and mode bits alone, without touching the file system; the check for folders on
 * the way starts from the plain verdict and relaxes one case.
 */
#include "platform/file_exposure.h"

namespace velto::platform {

Exposure exposure_of(unsigned owner, unsigned mode, unsigned me) {
  constexpr unsigned group_or_others_write = 0022;
  if (owner != me && owner != 0) return Exposure::other_owner;
  if ((mode & group_or_others_write) != 0) return Exposure::writable_by_others;
  return Exposure::none;
}

Exposure way_exposure_of(unsigned owner, unsigned mode, unsigned me, unsigned entry_owner) {
  constexpr unsigned sticky = 01000;
  const Exposure exposure = exposure_of(owner, mode, me);
  // With `me` 1000, root's folder of mode 01777 gives none for an entry owned by 1000, but
  // writable_by_others for one owned by 1001.
  if (exposure == Exposure::writable_by_others && (mode & sticky) != 0 && entry_owner == me) return Exposure::none;
  return exposure;
}

}  // namespace velto::platform
