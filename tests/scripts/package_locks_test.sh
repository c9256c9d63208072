#!/usr/bin/env bash
# scripts/bootstrap's wait for another package installation, against a lock
# file of our own held by flock in a child: no package is installed, and the
# holder lets go only once the waiting message has been read.
set -euo pipefail

library=$(dirname "$0")/../../scripts/package-locks.bash
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

lock=$work/lock-frontend
free=$work/lock
: >"$lock"
: >"$free"

# The wait function in a shell of its own, with the lock files given.
waiter() { VELTO_PACKAGE_LOCKS="$free $lock" VELTO_PACKAGE_LOCK_WAIT=$1 bash -c 'source "$0"; wait_for_package_locks' "$library"; }

# No lock held: it returns at once and says nothing.
out=$(waiter 600 2>&1) || fail "no lock held: status $?"
[ -z "$out" ] || fail "no lock held, yet it said: $out"

# The holder says "held" once it has the lock, and keeps it until its
# standard input closes.
coproc HOLDER { exec flock "$lock" sh -c 'echo held; read -r _'; }
holder_pid=$HOLDER_PID
holder_in=${HOLDER[1]}
read -r word <&"${HOLDER[0]}"
[ "$word" = held ] || fail "the holder did not take the lock: $word"

# Held, and no time to wait: it gives up at once, naming the holder.
if out=$(waiter 0 2>&1); then fail "a held lock with no time to wait returned 0"; fi
case $out in
  *"$lock is still held by process $holder_pid (flock)"*) ;;
  *) fail "the giving-up message does not name the lock and its holder: $out" ;;
esac

# Held, with time to wait: it says what it waits for, and returns 0 once the
# holder has let go.
mkfifo "$work/said"
waiter 600 2>"$work/said" &
waiter_pid=$!
exec {said}<"$work/said"
read -r message <&"$said"
case $message in
  *"another package installation is running: $lock is held by process $holder_pid (flock); waiting up to 10 minutes"*) ;;
  *) fail "the waiting message does not name the lock and its holder: $message" ;;
esac
exec {holder_in}>&-
wait "$holder_pid" 2>/dev/null || true
if wait "$waiter_pid"; then :; else fail "the wait did not end well once the lock was free: status $?"; fi
rest=$(cat <&"$said")
[ -z "$rest" ] || fail "it said more after the holder left: $rest"

[ "$failures" -eq 0 ] && echo "package lock wait: all cases hold"
exit $((failures > 0))
