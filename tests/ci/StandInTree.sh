# Sourced by the tests of .ci/run: a stand-in tree in $work with a copy of the script given as $1,
# of tools/skipped-tests beside it and, in its build, of the library given as $2 that answers user
# attribute calls on a tmpfs as Linux 6.1 does. Its tools/test leaves in the build folder a JUnit report
# of the tests named in RAN (NAME:STATUS, status "run" when the test ran and passed) and each line
# of SKIP_LOG (NAME, a tab, the reason) where the test programs write down their skips, notes in
# $work/seen the second file system the tests were given when a label (a user attribute) can be
# set there, notes in $work/seen-as-6.1 its arguments when a label can be set neither on a tmpfs
# nor on a ramfs (that library preloaded), and exits with TEST_STATUS (0 unless set); ctest -N
# lists the tests named in REGISTERED. The guards that need an ordinary user have stand-in test
# programs, which fail when run as root or without a temporary folder of their own and otherwise
# pass, fail or skip as GUARD says (pass unless set); each notes its run in
# $work/guards-run (name, user, temporary folder, LD_PRELOAD).
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Open to the ordinary user the guards run as.
chmod 755 "$work"
mkdir -p "$work/.ci" "$work/tools" "$work/build/tests/ci" "$work/bin" "$work/build/tests/platform/paths" \
  "$work/build/tests/app/presets"
touch "$work/guards-run"
chmod 666 "$work/guards-run"
cp "$script" "$work/.ci/run"
cp "$2" "$work/build/tests/ci/"
cp "$(dirname "$script")/../tools/skipped-tests" "$work/tools/"
cat > "$work/tools/test" <<'STUB'
#!/usr/bin/env bash
build=$KORV_BUILD_DIR
{
  echo '<testsuite>'
  for entry in $RAN; do
    name=${entry%%:*}
    echo "<testcase name=\"$name\" status=\"${entry#*:}\">"
    case $entry in
      *:run) ;;
      *:fail) echo "<failure message=\"Failed\"/><system-out>$name.cpp:1: Failure</system-out>" ;;
      *:disabled) echo "<system-out>Disabled</system-out>" ;;
      *window_manager*) echo "<skipped/><system-out>Skipped: Xvfb is not installed (tools/setup installs it).</system-out>" ;;
      *.*) echo "<skipped message=\"SKIP_REGULAR_EXPRESSION_MATCHED\"/><system-out>$name.cpp:1: Skipped"
           grep -F "$name"$'\t' <<< "${SKIP_LOG:-}" | cut -f 2
           echo "[  SKIPPED ] $name (0 ms)</system-out>" ;;
      *) echo "<skipped/><system-out>SKIPPED: npm modules missing</system-out>" ;;
    esac
    echo '</testcase>'
  done
  echo '</testsuite>'
} > "$build/test-results.xml"
if [[ -n ${SKIP_LOG:-} ]]; then
  echo "$SKIP_LOG" >> "$build/skipped-tests.txt"
fi
given=${KORV_SECOND_FILE_SYSTEM:-}
if [[ -n $given ]] && touch "$given/written" && setfattr -n user.korvalume.label -v 4 "$given/written" \
   && [[ $(stat -c %d "$given") != $(stat -c %d "${TMPDIR:-/tmp}") ]]; then
  echo "$given" > "$build/../seen"
fi
probe=$(mktemp -p /dev/shm)
if ! setfattr -n user.korvalume.label -v 4 "$probe" 2> /dev/null; then
  echo "$*" > "$build/../seen-as-6.1"
fi
rm -f "$probe"
exit "${TEST_STATUS:-0}"
STUB
cat > "$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
n=0
for name in $REGISTERED; do n=$((n + 1)); echo "  Test #$n: $name"; done
STUB
cat > "$work/build/tests/platform/paths/platform_paths_tests" <<'STUB'
#!/usr/bin/env bash
name=${1#--gtest_filter=}
echo "$name $(id -un) ${TMPDIR:-} ${LD_PRELOAD:-}" >> "$(dirname "$0")/../../../../guards-run"
[[ $(id -u) -ne 0 ]] || { echo "run as root"; exit 1; }
touch "$TMPDIR/written" || exit 1
case ${GUARD:-pass} in
  pass) echo "[       OK ] $name (0 ms)" ;;
  fail) echo "[  FAILED  ] $name (0 ms)"; exit 1 ;;
  skip) printf '%s\tno file is protected here\n' "$name" >> "$KORV_SKIPPED_TESTS"; echo "[  SKIPPED ] $name (0 ms)" ;;
esac
STUB
cp "$work/build/tests/platform/paths/platform_paths_tests" "$work/build/tests/app/presets/app_presets_tests"
chmod +x "$work/.ci/run" "$work/tools/test" "$work/bin/ctest" "$work/build/tests/platform/paths/platform_paths_tests" \
  "$work/build/tests/app/presets/app_presets_tests"
export PATH="$work/bin:$PATH" KORV_BUILD_DIR="$work/build"

# Each of them registered and run.
ran_all() { local name; for name in "$@"; do printf '%s:run ' "$name"; done; }
