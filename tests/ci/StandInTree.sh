# Sourced by the tests of .ci/run: a stand-in tree in $work with a copy of the script given as $1.
# Its tools/test writes a JUnit report of the tests named in RAN (NAME:STATUS, status "run" when
# the test ran and passed), writes each line of SKIP_LOG (NAME, a tab, the reason) where the test
# programs write down their skips, notes in $work/seen the second file system the tests were
# given, and exits with TEST_STATUS (0 unless set); ctest -N lists the tests named in REGISTERED.
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/.ci" "$work/tools" "$work/build" "$work/bin"
cp "$script" "$work/.ci/run"
cat > "$work/tools/test" <<'STUB'
#!/usr/bin/env bash
while [[ $# -gt 0 && $1 != --output-junit ]]; do shift; done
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
} > "$2"
if [[ -n ${SKIP_LOG:-} && -n ${KORV_SKIPPED_TESTS:-} ]]; then
  echo "$SKIP_LOG" >> "$KORV_SKIPPED_TESTS"
fi
given=${KORV_SECOND_FILE_SYSTEM:-}
if [[ -n $given ]] && touch "$given/written" && [[ $(stat -c %d "$given") != $(stat -c %d "${TMPDIR:-/tmp}") ]]; then
  echo "$given" > "$(dirname "$2")/../seen"
fi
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
