#!/usr/bin/env bash
# The tests of the temporary mark, a user attribute, with the temporary folder on a tmpfs of
# Debian 12's own kernel (Linux 6.1), which keeps none: the library given, preloaded, answers
# their calls there as that kernel does. Given a second file system that keeps user attributes
# they run there and pass; given none they skip, each naming in one line what it tried and why.
#   MarkTestsWithoutUserAttributes.sh PATHS-TEST-PROGRAM LIBRARY SOURCE-FOLDER
set -uo pipefail
program=$1
library=$2
source_folder=$3
tests=(AtomicFileTest.TheTemporaryMarkStaysUntilTheFileHasItsName
       LeftoverTemporariesTest.OnlyOurOldMarkedTemporaryFilesAndFoldersGoOncePerFolder
       LeftoverTemporariesTest.WhatTheProgramMakesCarriesItsMarkFromTheMomentItHasItsName)
filter=$(IFS=:; echo "${tests[*]}")
if [[ $(stat -f -c %T /dev/shm 2> /dev/null) != tmpfs ]]; then
  echo "Skipped: /dev/shm is no tmpfs here"
  exit 77
fi
tmpfs=$(mktemp -d -p /dev/shm)
# A folder beside this script's build, on another file system than the tmpfs, that keeps them.
second=$(mktemp -d -p "$(dirname "$program")")
trap 'rm -rf "$tmpfs" "$second"' EXIT
failures=0
# run SECOND-FILE-SYSTEM: the tests' status, and their skips in $tmpfs/skipped.
run() {
  rm -f "$tmpfs/skipped"
  env -u KORV_SECOND_FILE_SYSTEM ${1:+KORV_SECOND_FILE_SYSTEM=$1} TMPDIR="$tmpfs" LD_PRELOAD="$library" \
    KORV_SKIPPED_TESTS="$tmpfs/skipped" "$program" --gtest_filter="$filter" > "$tmpfs/out" 2>&1
}

run "$second"
status=$?
said=$("$source_folder/tools/skipped-tests" /dev/null "$tmpfs/skipped")
if [[ $status -ne 0 || -n $said ]]; then
  echo "FAILED: with a second file system that keeps user attributes: status $status, skipped: ${said:-nothing}" >&2
  cat "$tmpfs/out" >&2
  failures=$((failures + 1))
fi

run ""
status=$?
said=$("$source_folder/tools/skipped-tests" /dev/null "$tmpfs/skipped")
lines=0
[[ -z $said ]] || lines=$(wc -l <<< "$said")
for test in "${tests[@]}"; do
  line=$(grep -F -- "$test"$'\t' <<< "$said")
  if [[ $status -ne 0 || $lines -ne ${#tests[@]} || $line != "$test"$'\t'"the file system of $tmpfs/korv-test-"* \
     || $line != *" keeps no user attributes (Operation not supported); no second file system is given (KORV_SECOND_FILE_SYSTEM)" ]]; then
    echo "FAILED: $test with no second file system: status $status, skipped: ${said:-nothing}" >&2
    cat "$tmpfs/out" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
