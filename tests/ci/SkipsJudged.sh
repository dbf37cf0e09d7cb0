#!/usr/bin/env bash
# .ci/run on a stand-in tree (StandInTree.sh): every skipped test is printed with its reason, the
# ones CTest skipped and the ones a test program wrote down (also inside a program CTest ran
# whole); a skip not on the script's list fails the run, one on it does not. The tests are given
# a second file system that keeps labels, whatever TMPDIR is on and whatever the kernel, and the
# tests that use user attributes run once more as on Linux 6.1.
set -uo pipefail
source "$(dirname "$0")/StandInTree.sh" "$1" "$2"

everything="gallery_in_browser preset_colours_by_independent_decoder platform_ui_window_manager_tests_1024x700
    platform_ui_window_manager_tests_1366x768 photo_edit_window_manager_tests_1024x700
    photo_edit_window_manager_tests_1366x768 app_tests.A"
export REGISTERED="$everything SortRunTest.MovesToAnotherFileSystemArriveWholeBeforeTheSourceGoes
    AtomicFileTest.AFileTheUserMayNotWriteIsNotReplaced preset_colour_fuzz"
failures=0
# expect STATUS SAID-ON-STDOUT SAID-ON-STDERR RAN SKIP_LOG: an empty text asks for nothing said there.
expect() {
  local status=$1 out=$2 err=$3
  local said_out said_err got
  said_out=$(RAN=$4 SKIP_LOG=$5 "$work/.ci/run" 2> "$work/stderr")
  got=$?
  said_err=$(< "$work/stderr")
  if [[ $got -ne $status ]] || ! grep -qF -- "$out" <<< "$said_out" \
     || { [[ -n $err ]] && ! grep -qF -- "$err" <<< "$said_err"; } || { [[ -z $err ]] && [[ -n $said_err ]]; }; then
    echo "FAILED: .ci/run (ran: $4; skipped inside: $5): status $got, said: $said_out / $said_err" >&2
    failures=$((failures + 1))
  fi
}
all_ran=$(ran_all $everything)
tab=$'\t'
second=SortRunTest.MovesToAnotherFileSystemArriveWholeBeforeTheSourceGoes
root_only=AtomicFileTest.AFileTheUserMayNotWriteIsNotReplaced

# Nothing skipped: nothing said.
expect 0 "" "" "$all_ran" ""
# A test CTest skipped as GoogleTest reported it, not on the list: named with its reason.
expect 1 "" "CI: $second skipped (no second file system), and it is not on the list of tests that may skip" \
  "$all_ran $second:notrun" "$second${tab}no second file system"
# The same skip inside a program CTest ran whole, which CTest counts as passed.
expect 1 "" "CI: $second skipped (no second file system), and it is not on the list of tests that may skip" \
  "$all_ran" "$second${tab}no second file system"
# Another test CTest skipped by its exit code, or disabled.
expect 1 "" "CI: preset_colour_fuzz skipped (npm modules missing), and it is not on the list" \
  "$all_ran preset_colour_fuzz:notrun" ""
expect 1 "" "CI: preset_colour_fuzz skipped (Disabled), and it is not on the list" \
  "$all_ran preset_colour_fuzz:disabled" ""
# A guard that needs an ordinary user, skipped by root as CI runs: run once more as an ordinary
# user, in a temporary folder of its own, in both runs (the second as on Linux 6.1), and judged by
# that run; a failure or a skip there fails the run. Run by anyone else it is judged as it ran.
# Only the second run preloads the tree's library (a caller may preload one of its own, as when a
# whole run plays Linux 6.1).
if [[ $(id -u) -eq 0 ]]; then
  for guard in "" pass; do
    : > "$work/guards-run"
    GUARD=$guard expect 0 "CI: $root_only passed as the ordinary user nobody" "" \
      "$all_ran $root_only:notrun" "$root_only${tab}root may write every file"
    runs=$(< "$work/guards-run")
    if [[ $(grep -c "^$root_only nobody /" <<< "$runs") -ne 2 || $(grep -cF "$work/build/tests/ci/libkorv_tmpfs_without_user_attributes.so" <<< "$runs") -ne 1 ]]
    then
      echo "FAILED: $root_only did not run as nobody once in each run: $runs" >&2
      failures=$((failures + 1))
    fi
  done
  GUARD=fail expect 1 "" "CI: $root_only failed as the ordinary user nobody" \
    "$all_ran $root_only:notrun" "$root_only${tab}root may write every file"
  GUARD=skip expect 1 "" "CI: $root_only was skipped as the ordinary user nobody (no file is protected here)" \
    "$all_ran $root_only:notrun" "$root_only${tab}root may write every file"
  # Not run by ctest (a pattern left it out): not run as nobody either.
  : > "$work/guards-run"
  GUARD=fail expect 0 "" "" "$all_ran" ""
  if [[ -s "$work/guards-run" ]]; then
    echo "FAILED: $root_only ran as nobody although ctest did not run it" >&2
    failures=$((failures + 1))
  fi
else
  expect 1 "" "CI: $root_only skipped (root may write every file), and it is not on the list" \
    "$all_ran $root_only:notrun" "$root_only${tab}root may write every file"
fi
# A run whose tests failed keeps its failure, and its skips are judged all the same.
TEST_STATUS=8 expect 8 "" "CI: $second skipped (no second file system)" \
  "$all_ran" "$second${tab}no second file system"

# The tests that use user attributes run once more, with what else was asked of ctest, as on
# Linux 6.1: no label can be set on a tmpfs. Without the library that makes it so, the run fails.
for args in "" "-R app_tests.A"; do
  rm -f "$work/seen-as-6.1"
  said=$("$work/.ci/run" $args 2>&1)
  if [[ $(< "$work/seen-as-6.1") != "${args:+$args }-L user-attributes" ]]; then
    echo "FAILED: .ci/run $args ran no tests as on Linux 6.1: $said" >&2
    failures=$((failures + 1))
  fi
done
mv "$work/build/tests/ci" "$work/library"
expect 1 "" "CI: the tests that use user attributes cannot run as on Linux 6.1" "$all_ran" ""
mv "$work/library" "$work/build/tests/ci"

# The tests were given a writable folder on another file system than their temporary folder's,
# even with TMPDIR on /dev/shm, in a mount of the run's own that is gone once it ends, and a
# label can be set there: also under a kernel whose tmpfs keeps no user attributes (before Linux
# 6.6, as Debian 12's own), whose tmpfs is a ramfs here.
if [[ $(id -u) -eq 0 ]]; then
  mkdir "$work/old-kernel"
  printf '#!/usr/bin/env bash\nexec %q "${@/#tmpfs/ramfs}"\n' "$(command -v mount)" > "$work/old-kernel/mount"
  chmod +x "$work/old-kernel/mount"
  for kernel in "" "$work/old-kernel:"; do
    for tmp in /tmp /dev/shm; do
      rm -f "$work/seen"
      PATH="$kernel$PATH" TMPDIR=$tmp expect 0 "" "" "$all_ran" ""
      if [[ ! -s "$work/seen" ]]; then
        echo "FAILED: with TMPDIR=$tmp${kernel:+ and the tmpfs of an old kernel} the tests were given no second" \
          "file system that keeps a label" >&2
        failures=$((failures + 1))
      elif [[ -e "$(< "$work/seen")/written" ]]; then
        echo "FAILED: the second file system outlived the run" >&2
        failures=$((failures + 1))
      fi
    done
  done
fi
exit $((failures > 0))
