#!/usr/bin/env bash
# The label test where the second file system keeps no user attributes, as a tmpfs before Linux
# 6.6 (Debian 12's own kernel), here a ramfs mounted in a mount namespace of this test's own: it
# neither passes as though a label had been carried nor fails on a label it could not set, but
# skips naming that file system and why, in one line, as tools/test prints it
# (tools/skipped-tests) and .ci/run fails on; so also where the temporary folder keeps none
# either (a ramfs too).
#   LabelTestWithoutUserAttributes.sh SERVICES-TEST-PROGRAM SOURCE-FOLDER
set -uo pipefail
program=$1
source_folder=$2
test=FileHandling.CopiesAndMovesKeepTheLabelAndUserAttributes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/ramfs" "$work/tmp"
# Root mounts in a mount namespace of its own, anyone else in a user namespace of their own.
namespace=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || namespace=(unshare --user --map-root-user --mount --propagation private)
if ! "${namespace[@]}" mount -t ramfs korv-ramfs "$work/ramfs" 2> "$work/why"; then
  echo "Skipped: no ramfs can be mounted here: $(< "$work/why")"
  exit 77
fi
failures=0
# The temporary folder as it is, then on a ramfs.
for tmp in "${TMPDIR:-/tmp}" "$work/tmp"; do
  rm -f "$work/skipped"
  "${namespace[@]}" bash -c 'for folder in "$1" "$2"; do mount -t ramfs -o mode=1777 korv-ramfs "$folder" || exit; done
                             shift 2 && "$@"' _ "$work/ramfs" "$work/tmp" \
    env TMPDIR="$tmp" KORV_SECOND_FILE_SYSTEM="$work/ramfs" KORV_SKIPPED_TESTS="$work/skipped" "$program" \
    --gtest_filter="$test" > "$work/out" 2>&1
  status=$?
  said=$("$source_folder/tools/skipped-tests" /dev/null "$work/skipped")
  if [[ $status -ne 0 || $said != "$test"$'\t'* || $(grep -c . <<< "$said") -ne 1 \
     || $said != *"the file system of $work/ramfs/korv-test-"*" keeps no user attributes (Operation not supported)"* ]]
  then
    echo "FAILED: $test with TMPDIR=$tmp and the second file system on a ramfs: status $status," \
      "skipped: ${said:-nothing}" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
