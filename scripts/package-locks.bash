# Sourced by scripts/bootstrap: waits while another package installation
# holds the locks of dpkg and apt, as unattended upgrades do for minutes on
# a freshly booted machine, instead of letting apt-get fail at once.
#
# The lock files, and how many seconds to wait at most, may be set for a
# test: VELTO_PACKAGE_LOCKS (paths separated by spaces) and
# VELTO_PACKAGE_LOCK_WAIT.

read -r -a package_locks <<<"${VELTO_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock \
/var/lib/apt/lists/lock /var/cache/apt/archives/lock}"
package_lock_wait=${VELTO_PACKAGE_LOCK_WAIT:-600}

# "10 minutes", "45 seconds".
package_lock_duration() {
  if [ "$1" -ge 60 ] && [ $(($1 % 60)) -eq 0 ]; then echo "$(($1 / 60)) minutes"; else echo "$1 seconds"; fi
}

# "process 1234 (unattended-upgr)" for the process holding a lock on the
# file `$1`, or nothing when no process holds one. /proc/locks lists every
# lock of the system, dpkg's and apt's (fcntl) and flock's alike, and can be
# read without root: the lock files themselves cannot.
package_lock_holder() {
  local file=$1 device inode
  device=$(stat -L -c %d -- "$file" 2>/dev/null) || return 0
  inode=$(stat -L -c %i -- "$file")
  # /proc/locks names a file as major:minor:inode, the first two in hex.
  local major=$(((device >> 8) & 0xfff | ((device >> 32) & ~0xfff)))
  local minor=$(((device & 0xff) | ((device >> 12) & ~0xff)))
  local wanted
  wanted=$(printf '%02x:%02x:%d' "$major" "$minor" "$inode")
  local pid
  # A waiting request's line has "->" as its second field: it holds nothing.
  pid=$(awk -v wanted="$wanted" '$2 != "->" && $6 == wanted { print $5; exit }' /proc/locks 2>/dev/null)
  [ -n "$pid" ] || return 0
  if [ "$pid" -gt 0 ] 2>/dev/null && [ -r "/proc/$pid/comm" ]; then
    echo "process $pid ($(cat "/proc/$pid/comm"))"
  else
    echo "a process not known here"
  fi
}

# Returns when none of the lock files is held; says once per holder what it
# waits for; gives up with status 1 after $package_lock_wait seconds.
wait_for_package_locks() {
  local started=$SECONDS told= lock holder
  while true; do
    holder=
    for lock in "${package_locks[@]}"; do
      holder=$(package_lock_holder "$lock")
      [ -z "$holder" ] || break
    done
    [ -n "$holder" ] || return 0
    local waited=$((SECONDS - started))
    if [ "$waited" -ge "$package_lock_wait" ]; then
      echo "scripts/bootstrap: $lock is still held by $holder after $(package_lock_duration "$waited");" \
        "let that package installation finish, then run this again" >&2
      return 1
    fi
    if [ "$told" != "$lock $holder" ]; then
      echo "scripts/bootstrap: another package installation is running: $lock is held by $holder;" \
        "waiting up to $(package_lock_duration "$package_lock_wait") for it to finish" >&2
      told="$lock $holder"
    fi
    sleep 1
  done
}
