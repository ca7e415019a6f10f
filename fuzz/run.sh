#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a bounded time, all at once.
#   fuzz/run.sh [SECONDS] [TARGET...]
# SECONDS per target defaults to 30 (or $FUZZ_SECONDS); without TARGETs every
# *_fuzz target runs. Each target starts from its committed seeds
# (fuzz/corpus/TARGET) plus what earlier runs found (build-fuzz/corpus/TARGET,
# never committed; archive_reading_fuzz's archives are made there by
# fuzz/make-archive-seeds.sh), with the tokens of fuzz/dict/TARGET.dict when there is one. Exits non-zero when any target finds a broken property, a
# crash, a sanitizer report, a leak or a hang; the input that shows it is
# left in build-fuzz/artifacts/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-${FUZZ_SECONDS:-30}}"
shift $(($# > 0 ? 1 : 0))

compiler="${FUZZ_CXX:-clang++-14}"
if ! command -v "$compiler" >/dev/null; then
  echo "fuzz/run.sh: $compiler not found (Debian: clang-14 libclang-rt-14-dev)" >&2
  exit 2
fi
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
cmake --build "$build" -j8

targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in "$root"/fuzz/*_fuzz.cc; do
    targets+=("$(basename "$source" .cc)")
  done
fi

# A target that the build left out (archive_reading_fuzz without libarchive)
# is named and not run.
built=()
for target in "${targets[@]}"; do
  if [[ -x $build/$target ]]; then
    built+=("$target")
  else
    echo "fuzz: $target not built (see the cmake output), not run"
  fi
done
targets=("${built[@]}")

declare -A pids
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  # The archive reading's seeds are made here, with the tools at hand.
  [[ $target == archive_reading_fuzz ]] &&
    "$root/fuzz/make-archive-seeds.sh" "$corpus"
  # Longest input: about what the code meets in use, with room beyond (a
  # file-list line has at most 255 bytes, a description 222; a listing or
  # DIR.LST is longer).
  case $target in
    columns_fuzz) max_len=512 ;;
    convert_link_fuzz) max_len=1024 ;;
    # Archives: room for the seeds whole, an ISO 9660 image being 366 KB.
    archive_reading_fuzz) max_len=400000 ;;
    *) max_len=4096 ;;
  esac
  options=(-max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1
    -artifact_prefix="$artifacts/"
    -timeout=10)  # one input taking longer than 10 s is a hang
  dict="$root/fuzz/dict/$target.dict"
  [[ -f $dict ]] && options+=(-dict="$dict")
  corpora=("$corpus")
  [[ -d $root/fuzz/corpus/$target ]] && corpora+=("$root/fuzz/corpus/$target")
  "$build/$target" "${options[@]}" "${corpora[@]}" \
    >"$build/$target.log" 2>&1 &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  if wait "${pids[$target]}"; then status=0; else status=$?; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log")
  if ((status == 0)); then
    echo "fuzz: $target passed, ${runs:-?} inputs in ${seconds} s"
  else
    failed=1
    echo "fuzz: $target FAILED (exit code $status), log $build/$target.log:"
    grep -E 'property broken|got:|want:|ERROR|SUMMARY|Test unit written' \
      "$build/$target.log" | head -20 | sed 's/^/  /'
  fi
done
exit "$failed"
