#!/usr/bin/env bash
# tools/test on a stand-in tree (its own tools/setup does nothing, its ctest reports the tests
# named in SKIPPED_BY_CTEST as skipped and writes SKIP_LOG where the test programs write down their
# skips): after ctest, each skipped test is named with its reason, those ctest skipped and those
# skipped inside a program it ran whole; ctest's status is the run's.
set -uo pipefail
tools=$(cd "$(dirname "$1")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/build/tests" "$work/bin"
cp "$tools/test" "$tools/skipped-tests" "$work/tools/"
printf '#!/usr/bin/env bash\n' > "$work/tools/setup"
cat > "$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
while [[ $# -gt 0 && $1 != --output-junit ]]; do shift; done
{
  echo '<testsuite><testcase name="app_tests.A" status="run"></testcase>'
  for name in $SKIPPED_BY_CTEST; do
    echo "<testcase name=\"$name\" status=\"notrun\"><skipped/><system-out>Skipped: npm modules missing</system-out></testcase>"
  done
  echo '</testsuite>'
} > "$2"
[[ -z ${SKIP_LOG:-} ]] || echo "$SKIP_LOG" >> "$KORV_SKIPPED_TESTS"
exit "${CTEST_STATUS:-0}"
STUB
chmod +x "$work/tools/"* "$work/bin/ctest"
export PATH="$work/bin:$PATH" KORV_BUILD_DIR="$work/build"

failures=0
# expect STATUS SAID: tools/test ends with STATUS and prints SAID after ctest, or nothing when empty.
expect() {
  local status=$1 said=$2 got out
  out=$("$work/tools/test" 2>&1)
  got=$?
  if [[ $got -ne $status || $out != "$said" ]]; then
    echo "FAILED: tools/test (ctest skipped: ${SKIPPED_BY_CTEST:-}; inside: ${SKIP_LOG:-}): status $got, said: $out" >&2
    failures=$((failures + 1))
  fi
}
expect 0 ""
SKIPPED_BY_CTEST=preset_colour_fuzz SKIP_LOG=$'TopTrash.OnlyATrashFolderOfTheUsersOwnIsUsed\tmounting needs root here' \
  expect 0 $'Skipped tests, and why:\n  TopTrash.OnlyATrashFolderOfTheUsersOwnIsUsed: mounting needs root here\n  preset_colour_fuzz: npm modules missing'
CTEST_STATUS=8 SKIP_LOG=$'A.B\tno second file system' expect 8 $'Skipped tests, and why:\n  A.B: no second file system'
exit $((failures > 0))
