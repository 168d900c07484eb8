#!/usr/bin/env bash
# Makes Debian's source packages reachable for `apt-get source`: every enabled binary entry of
# this release (same archive, same suites, same components) gets a source twin in one file of
# our own. Entries of other releases or of third-party archives are left alone.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
if [ -z "$codename" ]; then
  echo "deb-src: cannot tell this system's release from /etc/os-release" >&2
  exit 1
fi
out=/etc/apt/sources.list.d/zimbal-deb-src.sources
if [ -f "$out" ]; then exit 0; fi
tmp="$(mktemp)"
trap 'rm -f "$tmp"' EXIT

# deb822 files: copy each stanza that is of type deb and names a suite of this release.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk -v codename="$codename" '
    function flush() {
      if (stanza != "" && isdeb && ours && !hassrc) { gsub(/\nTypes:[^\n]*/, "\nTypes: deb-src", stanza); printf "%s\n\n", substr(stanza, 2) }
      stanza = ""; isdeb = 0; ours = 0; hassrc = 0
    }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    {
      stanza = stanza "\n" $0
      if ($1 == "Types:") { for (i = 2; i <= NF; i++) { if ($i == "deb") isdeb = 1; if ($i == "deb-src") hassrc = 1 } }
      if ($1 == "Suites:") { for (i = 2; i <= NF; i++) if ($i == codename || index($i, codename "-") == 1 || index($i, codename "/") == 1) ours = 1 }
      if ($1 == "Enabled:" && $2 == "no") isdeb = 0
    }
    END { flush() }
  ' "$f" >>"$tmp"
done

# One-line files: "deb [options] URI SUITE COMPONENTS..." for this release become deb-src lines.
lines=""
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  lines+="$(awk -v codename="$codename" '
    $1 == "deb" {
      n = 2; if ($2 ~ /^\[/) { while (n <= NF && $n !~ /\]$/) n++; n++ }
      suite = $(n + 1)
      if (suite == codename || index(suite, codename "-") == 1 || index(suite, codename "/") == 1) { $1 = "deb-src"; print }
    }' "$f")"$'\n'
done

if [ -n "${lines//$'\n'/}" ]; then
  $SUDO tee /etc/apt/sources.list.d/zimbal-deb-src.list >/dev/null <<<"$lines"
fi
if [ -s "$tmp" ]; then
  $SUDO install -m 0644 "$tmp" "$out"
else
  $SUDO install -m 0644 /dev/null "$out"
fi
if [ ! -s "$out" ] && [ -z "${lines//$'\n'/}" ]; then
  echo "deb-src: no enabled apt entry of $codename found to derive source entries from" >&2
  exit 1
fi
$SUDO apt-get update
