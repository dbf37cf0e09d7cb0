#!/usr/bin/env bash
# The tests of labels and of the temporary mark, user attributes, with the temporary folder on a
# tmpfs of Debian 12's own kernel (Linux 6.1), which keeps none: the library given, preloaded,
# answers their calls there as that kernel does. Given a second file system that keeps user
# attributes they pass, those that can work there running there; given none, each skips, saying
# in one line what it tried and why.
#   MarkTestsWithoutUserAttributes.sh LIBRARY SOURCE-FOLDER PROGRAM TESTS [PROGRAM TESTS ...]
# TESTS: a GoogleTest filter naming each test of PROGRAM to try, separated by ":".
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
second=$(mktemp -d -p "$(dirname "$3")")
trap 'rm -rf "$tmpfs" "$second"' EXIT
failures=0
# run PROGRAM TESTS SECOND-FILE-SYSTEM: the tests' status, and their skips in $tmpfs/skipped.
run() {
  rm -f "$tmpfs/skipped"
  env -u KORV_SECOND_FILE_SYSTEM ${3:+KORV_SECOND_FILE_SYSTEM=$3} TMPDIR="$tmpfs" LD_PRELOAD="$library" \
    QT_QPA_PLATFORM=offscreen KORV_SKIPPED_TESTS="$tmpfs/skipped" "$1" --gtest_filter="$2" > "$tmpfs/out" 2>&1
}

while [[ $# -ge 2 ]]; do
  program=$1 tests=$2
  shift 2
  run "$program" "$tests" "$second"
  status=$?
  if [[ $status -ne 0 ]]; then
    echo "FAILED: $tests with a second file system that keeps user attributes: status $status" >&2
    cat "$tmpfs/out" >&2
    failures=$((failures + 1))
  fi

  run "$program" "$tests" ""
  status=$?
  said=$("$source_folder/tools/skipped-tests" /dev/null "$tmpfs/skipped")
  IFS=: read -ra names <<< "$tests"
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
