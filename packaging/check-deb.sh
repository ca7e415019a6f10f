#!/usr/bin/env bash
# Checks the Debian package a build made: Debian's own checker accepts it
# with no error and no warning, it installs the three programs and their
# man pages, and removing it takes them away again.
#   packaging/check-deb.sh build/quilldex_VERSION_amd64.deb
# Needs root (dpkg -i); leaves the package removed whatever happens.
set -euo pipefail
deb=$(realpath "$1")
programs=(quilldex corvine quilldex-publish)

lintian --fail-on error,warning "$deb"
echo "check-deb: lintian accepts $(basename "$deb")"

trap 'apt-get remove -y quilldex >/dev/null 2>&1 || true' EXIT
dpkg -i "$deb" >/dev/null
for program in "${programs[@]}"; do
  [[ $(command -v "$program") == /usr/bin/$program ]] ||
    { echo "check-deb: $program not installed in /usr/bin" >&2; exit 1; }
  [[ -f /usr/share/man/man1/$program.1.gz ]] ||
    { echo "check-deb: no man page for $program" >&2; exit 1; }
done
/usr/bin/quilldex --version
apt-get remove -y quilldex >/dev/null
trap - EXIT
hash -r
for program in "${programs[@]}"; do
  if [[ -e /usr/bin/$program || -e /usr/share/man/man1/$program.1.gz ]]; then
    echo "check-deb: $program left behind after removal" >&2
    exit 1
  fi
done
echo "check-deb: installs ${programs[*]} with their man pages, and removes them"
