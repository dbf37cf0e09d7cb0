#!/usr/bin/env bash
# A test skipped inside a trace (SCOPED_TRACE) gives its reason alone, on one line, as
# tools/test prints it: the metadata race's test where fanotify is not allowed (run by root, with
# CAP_SYS_ADMIN taken from the program).
#   SkipReasonIsOneLine.sh IMAGEIO-TEST-PROGRAM SOURCE-FOLDER
set -uo pipefail
program=$1
source_folder=$2
test=MetadataKeepingTest.AChangeMadeWhileTheMetadataIsWrittenIsNeverLost
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
without=()
[[ $(id -u) -ne 0 ]] || without=(setpriv --bounding-set=-sys_admin)
KORV_SKIPPED_TESTS="$work/skipped" "${without[@]}" "$program" --gtest_filter="$test" > "$work/out" 2>&1
status=$?
said=$("$source_folder/tools/skipped-tests" /dev/null "$work/skipped")
expected="$test"$'\t'"fanotify is not allowed here (it needs CAP_SYS_ADMIN): the race cannot be staged"
if [[ $status -ne 0 || $said != "$expected" ]]; then
  echo "FAILED: $test without CAP_SYS_ADMIN: status $status, skipped: ${said:-nothing}" >&2
  cat "$work/out" >&2
  exit 1
fi
