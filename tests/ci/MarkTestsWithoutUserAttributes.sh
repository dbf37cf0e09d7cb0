#!/usr/bin/env bash
# The tests of labels and of the temporary mark, user attributes, with the temporary folder on a
# tmpfs of Debian 12's own kernel (Linux 6.1), which keeps none: the library given, preloaded,
# answers their calls there as that kernel does. Given a second file system that keeps user
# attributes each runs and passes, none skips; given none, each skips, saying in one line what it
# tried and why.
#   MarkTestsWithoutUserAttributes.sh LIBRARY SOURCE-FOLDER [--as-root] PROGRAM TESTS [...]
# TESTS: a GoogleTest filter naming each test of PROGRAM to try, separated by ":". --as-root: the
# tests of the next PROGRAM mount a disk of their own, which needs root; they are tried only when
# this runs as root.
set -uo pipefail
library=$1
source_folder=$2
shift 2
if [[ $(stat -f -c %T /dev/shm 2> /dev/null) != tmpfs ]]; then
  echo "Skipped: /dev/shm is no tmpfs here"
  exit 77
fi
tmpfs=$(mktemp -d -p /dev/shm)
# A folder beside the first program, on another file system than the tmpfs, that keeps them.
second=$(mktemp -d -p "$(dirname "${@: -2:1}")")
trap 'rm -rf "$tmpfs" "$second"' EXIT
failures=0
# run PROGRAM TESTS SECOND-FILE-SYSTEM: the tests' status, and their skips in $tmpfs/skipped.
run() {
  rm -f "$tmpfs/skipped"
  env -u KORV_SECOND_FILE_SYSTEM ${3:+KORV_SECOND_FILE_SYSTEM=$3} TMPDIR="$tmpfs" LD_PRELOAD="$library" \
    QT_QPA_PLATFORM=offscreen KORV_SKIPPED_TESTS="$tmpfs/skipped" "$1" --gtest_filter="$2" > "$tmpfs/out" 2>&1
}

while [[ $# -ge 2 ]]; do
  as_root=0
  if [[ $1 == --as-root ]]; then
    as_root=1
    shift
  fi
  program=$1 tests=$2
  shift 2
  [[ $as_root -eq 0 || $(id -u) -eq 0 ]] || continue
  IFS=: read -ra names <<< "$tests"

  run "$program" "$tests" "$second"
  status=$?
  said=$("$source_folder/tools/skipped-tests" /dev/null "$tmpfs/skipped")
  ran=$(grep -c '^\[       OK \] ' "$tmpfs/out")
  if [[ $status -ne 0 || -n $said || $ran -ne ${#names[@]} ]]; then
    echo "FAILED: $tests with a second file system that keeps user attributes: status $status," \
      "$ran of ${#names[@]} passed, skipped: ${said:-nothing}" >&2
    cat "$tmpfs/out" >&2
    failures=$((failures + 1))
  fi

  run "$program" "$tests" ""
  status=$?
  said=$("$source_folder/tools/skipped-tests" /dev/null "$tmpfs/skipped")
  for test in "${names[@]}"; do
    line=$(grep -F -- "$test"$'\t' <<< "$said")
    if [[ $status -ne 0 || $(grep -c . <<< "$line") -ne 1 \
       || $line != "$test"$'\t'"the file system of $tmpfs/"*" keeps no user attributes (Operation not supported)"* ]]; then
      echo "FAILED: $test with no second file system: status $status, skipped: ${said:-nothing}" >&2
      cat "$tmpfs/out" >&2
      failures=$((failures + 1))
    fi
  done
done
exit $((failures > 0))
