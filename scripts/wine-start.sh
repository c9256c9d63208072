# shellcheck shell=bash
# Sourced by the scripts that run wine: every start of wine's programs runs
# with address randomisation off for wine's own process (setarch -R), and so
# for what it starts. Debian's wine64 has no preloader: with randomisation
# the kernel puts its heap anywhere within 1 GiB above the program, now and
# then over the page at 0x7ffe0000 that wine must map first, and wine ends
# at once, before the Windows program exists (docs/testing.md, "Wine's
# first page"). A command that starts wine itself (timeout, env) is given
# `setarch -R wine`.
wine() { setarch -R wine "$@"; }
winepath() { setarch -R winepath "$@"; }
wineserver() { setarch -R wineserver "$@"; }
