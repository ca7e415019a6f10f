#!/usr/bin/env bash
# Static analysis: clang-tidy 16 with the checks of .clang-tidy (and
# tests/.clang-tidy) over every C++ source of common, pagegen, areagen,
# publisher and tests that the compile database of the build folder holds,
# eight at a time. Any finding fails. tests/run-all.sh makes the database
# (build/compile_commands.json); without one the test preset is configured.
#   tools/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tidy=${CLANG_TIDY:-clang-tidy-16}
if ! command -v "$tidy" >/dev/null; then
  echo "tools/tidy.sh: $tidy not found (Debian: apt-get install clang-tidy-16)" >&2
  exit 2
fi
if [[ ! -f $build/compile_commands.json ]]; then
  cmake --preset test >/dev/null
fi
database=$build/compile_commands.json

# The sources of this host's build: those the database names.
sources=()
while IFS= read -r -d '' file; do
  grep -qF "\"file\": \"$PWD/$file\"" "$database" && sources+=("$file")
done < <(git ls-files -z -- '*.cc' | grep -zE '^(common|pagegen|areagen|publisher|tests)/')
if ((${#sources[@]} == 0)); then
  echo "tools/tidy.sh: no source of $database to check" >&2
  exit 2
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${sources[@]}" |
  xargs -0 -P8 -n1 "$tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
# clang-tidy counts the warnings it hid in system headers; only findings
# are worth showing.
grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^$' \
  "$log" || true
if ((status != 0)); then
  echo "tidy: findings in the ${#sources[@]} sources checked" >&2
  exit 1
fi
echo "tidy: ${#sources[@]} sources, no findings"
