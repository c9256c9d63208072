# Sourced by the scripts that sign a release's repositories (apt and dnf):
# reads VELTO_SIGNING_KEY into the array `keys` and refuses a name that is
# not a whole fingerprint, a key the GnuPG home lacks, and a key that will
# not outlive the release by long. Needs the caller's `fail`.

# A lapsed key stops every user's updates until they fetch its successor.
expiry_margin_days=90

read_signing_keys() {
  read -r -a keys <<<"${VELTO_SIGNING_KEY:-}"
  [ ${#keys[@]} -gt 0 ] || fail "VELTO_SIGNING_KEY names no signing key (its fingerprint, in GNUPGHOME)"
  local key listing limit=$(($(date +%s) + expiry_margin_days * 86400))
  for key in "${keys[@]}"; do
    # A short key ID can be matched by another key made to match it.
    [[ $key =~ ^[0-9A-Fa-f]{40}$ ]] || fail "$key is not a key's fingerprint (40 hexadecimal digits)"
    listing=$(gpg --batch --with-colons --list-secret-keys -- "$key" 2>/dev/null) ||
      fail "no secret key $key in ${GNUPGHOME:-~/.gnupg}"
    # The primary key's end, and that of any signing subkey still in use.
    awk -F: -v limit="$limit" '($1 == "sec" || ($1 == "ssb" && $12 ~ /s/)) && $2 !~ /[er]/ &&
      $7 != "" && $7 < limit { soon = 1 } END { exit soon }' <<<"$listing" ||
      fail "the key $key expires within $expiry_margin_days days: extend it, or sign with its successor"
  done
}
