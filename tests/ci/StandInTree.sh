# Sourced by the tests of .ci/run: a stand-in tree in $work with a copy of the script given as $1,
# of tools/skipped-tests beside it and, in its build, of the library given as $2 that answers user
# attribute calls on a tmpfs as Linux 6.1 does. Its tools/test leaves in the build folder a JUnit report
# of the tests named in RAN (NAME:STATUS, status "run" when the test ran and passed) and each line
# of SKIP_LOG (NAME, a tab, the reason) where the test programs write down their skips, notes in
# $work/seen the second file system the tests were given when a label (a user attribute) can be
# set there, notes in $work/seen-as-6.1 its arguments when a label can be set neither on a tmpfs
# nor on a ramfs (that library preloaded), and exits with TEST_STATUS (0 unless set); ctest -N
# lists the tests named in REGISTERED.
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/.ci" "$work/tools" "$work/build/tests/ci" "$work/bin"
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
chmod +x "$work/.ci/run" "$work/tools/test" "$work/bin/ctest"
export PATH="$work/bin:$PATH" KORV_BUILD_DIR="$work/build"

# Each of them registered and run.
ran_all() { local name; for name in "$@"; do printf '%s:run ' "$name"; done; }
