#!/usr/bin/env bash
# Builds and runs every test: installs what the tests need when it is
# missing (Debian 12 packages, through apt-get, as root or with sudo), then
# runs the test workflow (cmake --workflow --preset test). This is the
# README's test command and the first step of .ci/run.
#   tests/run-all.sh
# Without root and without sudo it names the missing packages and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake g++ make libgtest-dev                     # build and unit tests
  libarchive-dev zlib1g-dev libssl-dev zip unzip  # --file-pages and its archives
  libarchive-tools                                # bsdtar: the 7z and ISO seeds
  gzip dpkg-dev file lintian                      # the Debian package
  mariadb-server-core mariadb-client-core sqlite3 # pcboard.sql loaded for real
  opensp w3c-sgml-lib                             # pages checked against the DTD
  chromium fonts-dejavu-core                      # pages opened in a browser
  nodejs                                          # the search script under node --test
  python3-feedparser                              # the feed read by a feed parser
  npm                                             # axe-core, below
  clang-14 libclang-rt-14-dev                     # libFuzzer targets
  valgrind                                        # programs under valgrind
  strace                                          # calls counted at scale
  clang-format                                    # style check of .ci/run
  clang-tidy-16                                   # static analysis of .ci/run
)
# A package whose command is already there from elsewhere (Node.js and npm
# installed from Node's own packages, which conflict with Debian's npm) is
# not asked for.
declare -A command_of=([nodejs]=node [npm]=npm)
missing=()
for package in "${packages[@]}"; do
  command=${command_of[$package]:-}
  if [[ -n $command ]] && command -v "$command" >/dev/null; then
    continue
  fi
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  echo "run-all.sh: missing packages: ${missing[*]}" >&2
  if [[ $(id -u) == 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "run-all.sh: not root and no sudo; as root, run:" >&2
    echo "  apt-get update && apt-get install ${missing[*]}" >&2
    exit 2
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y "${missing[@]}"
fi

# axe-core checks the board pages in the browser tests, from npm's global
# folder (the tests skip it, saying so, when it is not there).
axe_version=4.14.1
if [[ ! -f $(npm root -g)/axe-core/axe.min.js ]]; then
  if [[ $(id -u) == 0 ]]; then
    npm install -g "axe-core@$axe_version"
  elif command -v sudo >/dev/null; then
    sudo npm install -g "axe-core@$axe_version"
  else
    echo "run-all.sh: axe-core missing; as root, run: npm install -g axe-core@$axe_version" >&2
  fi
fi

cmake --workflow --preset test
