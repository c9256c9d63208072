/*
 * Turns owner and mode bits into a verdict, with the sticky-folder exception laid over the basic
 * rule.
 */
#include "platform/file_trust.h"

namespace velto::platform {

Trust trust_of(unsigned owner, unsigned mode, unsigned me) {
  constexpr unsigned group_or_others_write = 0022;
  // Tested before the mode, since an owner can grant himself write access whatever the bits say
  // now.
  if (owner != me && owner != 0) return Trust::other_owner;
  // Mode 0664 leaves 0020 here and is refused; 0644 leaves 0 and passes.
  if ((mode & group_or_others_write) != 0) return Trust::writable_by_others;
  return Trust::trusted;
}

Trust way_trust_of(unsigned owner, unsigned mode, unsigned me, unsigned entry_owner) {
  constexpr unsigned sticky = 01000;
  const Trust trust = trust_of(owner, mode, me);
  if (trust == Trust::writable_by_others && (mode & sticky) != 0 && entry_owner == me) return Trust::trusted;
  return trust;
}

}  // namespace velto::platform
