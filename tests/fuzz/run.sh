#!/usr/bin/env bash
# Runs the fuzz targets in parallel for a given time:
#   tests/fuzz/run.sh BUILD SECONDS WORKERS [TARGET...]
# Each target runs in fork mode with WORKERS processes, starting from its
# committed corpus (tests/fuzz/corpus/<target>) and a working corpus of its
# own under BUILD/fuzz-run/<target>/corpus, with the words of
# tests/fuzz/<target>.dict where there is one, and goes on after a crash or a
# time-out; what it finds lands in BUILD/fuzz-run/<target>/artifacts.  As
# root, where mount namespaces are allowed, the runs see the file system
# read-only but for BUILD/fuzz-run: a do-file that saves onto some path of
# the machine cannot change it.  FUZZ_FLAGS in the environment adds
# libFuzzer flags to every run (-max_len=16384, for instance).
set -eu
build=$(cd "$1" && pwd)
seconds=$2
workers=$3
shift 3
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(use dofile expr qtag tovistream gph insheet infile dialog tovi serset)
src=$(cd "$(dirname "$0")" && pwd)
run=$build/fuzz-run
mkdir -p "$run/tmp"

if [ -z "${NUVRA_FUZZ_SANDBOX:-}" ] && [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  export NUVRA_FUZZ_SANDBOX=1
  exec unshare -m bash -c 'mount --make-rprivate / && mount --bind "$1" "$1" &&
    mount -o remount,bind,ro / && shift && exec "$@"' sandbox "$run" "$0" "$build" "$seconds" \
    "$workers" "${targets[@]}"
fi

# The font library keeps its caches for the life of the process: the leaks
# the tests pass over are passed over here too.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/../lsan.supp:print_suppressions=0}

for t in "${targets[@]}"; do
  dir=$run/$t
  mkdir -p "$dir/corpus" "$dir/artifacts"
  flags=()
  [ -f "$src/$t.dict" ] && flags=(-dict="$src/$t.dict")
  # Markup grows by its nesting: longer inputs than the default reach the
  # directives' arguments and their repetitions.
  [ "$t" = qtag ] && flags+=(-max_len=4096)
  # Lines of more fields than a dataset holds pass the default length.
  [ "$t" = insheet ] && flags+=(-max_len=16384)
  # Files, do-files and programs reach their later layers only when they
  # grow: length control would keep them at tens of bytes for the whole run
  # in fork mode.  An expression is one line and stays under it.
  [ "$t" != expr ] && flags+=(-len_control=0)
  read -r -a extra <<<"${FUZZ_FLAGS:-}"
  flags+=("${extra[@]}")
  (cd "$dir" && TMPDIR=$run/tmp "$build/tests/fuzz/fuzz_$t" -fork="$workers" -ignore_crashes=1 \
     -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 \
     -rss_limit_mb=2560 -print_funcs=0 "${flags[@]}" -artifact_prefix="$dir/artifacts/" \
     "$dir/corpus" "$src/corpus/$t" \
     >"$dir/fuzz.log" 2>&1) &
done
wait

status=0
# The font library keeps its caches for the life of the process: the leaks
# the tests pass over are passed over here too.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/../lsan.supp:print_suppressions=0}

for t in "${targets[@]}"; do
  dir=$run/$t
  found=$(find "$dir/artifacts" -type f | wc -l)
  last=$(grep -E '^#[0-9]+' "$dir/fuzz.log" | tail -1 || true)
  echo "fuzz_$t: ${seconds}s, $found finding(s) in $dir/artifacts; ${last:-no progress line}"
  [ "$found" -eq 0 ] || status=1
done
exit $status
