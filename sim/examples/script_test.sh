#!/usr/bin/env bash
# A script test against velto-sim: the next deployment of "shop" fails and
# the account endpoint is down, and the test checks that velto says so.
# velto and velto-sim are taken from PATH.
set -u
coproc SIM { exec velto-sim --step-ms 0 --fail-next-deploy shop \
  --answer 'GET /cli/whoami 503 {"error":"down for maintenance"}'; }
read -r VELTO_API <&"${SIM[0]}"
export VELTO_API VELTO_TOKEN=vlt_demo_0123456789abcdef
trap 'kill "$SIM_PID"' EXIT

failures=0
expect() {  # expect DESCRIPTION EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    printf 'FAILED: %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

expect "the first deployment fails" \
  $'Deployment queued.\n  failed\nDeployment failed: build failed: made to fail by --fail-next-deploy' \
  "$(velto deploy shop 2>&1)"
expect "the next one succeeds" \
  $'Deployment queued.\n  deployed\nDone: https://shop.veltohub.app' \
  "$(velto deploy shop 2>&1)"
expect "the account endpoint is down" \
  'error: down for maintenance (HTTP 503)' \
  "$(velto whoami 2>&1)"
[ "$failures" -eq 0 ]
