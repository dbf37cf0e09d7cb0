#!/usr/bin/env bash
# .ci/run on a stand-in tree (StandInTree.sh). Every test counts as selected unless a -R pattern
# leaves it out, read as ctest reads it (a word of its own, the last one counting): a missing,
# skipped or left-out Node.js or window-manager test that was selected fails the run and is named,
# whatever other arguments go to ctest.
set -uo pipefail
source "$(dirname "$0")/StandInTree.sh" "$1" "$2"

node="gallery_in_browser preset_colours_by_independent_decoder"
wm="platform_ui_window_manager_tests_1024x700 platform_ui_window_manager_tests_1366x768
    photo_edit_window_manager_tests_1024x700 photo_edit_window_manager_tests_1366x768"
failures=0
# expect STATUS MESSAGE-OR-EMPTY REGISTERED RAN ARGS...
expect() {
  local status=$1 message=$2
  export REGISTERED=$3 RAN=$4
  shift 4
  local said
  said=$("$work/.ci/run" "$@" 2>&1 >/dev/null)
  local got=$?
  if [[ $got -ne $status ]] || { [[ -n $message ]] && ! grep -qF -- "$message" <<< "$said"; } \
     || { [[ -z $message ]] && [[ -n $said ]]; }; then
    echo "FAILED: .ci/run $* (registered: $REGISTERED; ran: $RAN): status $got, said: $said" >&2
    failures=$((failures + 1))
  fi
}

# Another test selected: the Node.js tests are left out, whether they are in the build or not.
expect 0 "" "app_tests.A $node" "app_tests.A:run" -R app_tests.A
expect 0 "" "app_tests.A" "app_tests.A:run" -R app_tests.A
# Only the last -R counts, as in ctest.
expect 0 "" "app_tests.A" "app_tests.A:run" -R gallery -R app_tests.A
# Everything run: a missing or skipped Node.js test fails the run.
expect 0 "" "app_tests.A $node $wm" "$(ran_all app_tests.A $node $wm)"
expect 1 "the Node.js test gallery_in_browser is missing" "app_tests.A $wm" "$(ran_all app_tests.A $wm)"
expect 1 "the Node.js test preset_colours_by_independent_decoder was skipped (npm modules missing)" \
  "app_tests.A $node $wm" "$(ran_all app_tests.A gallery_in_browser $wm) preset_colours_by_independent_decoder:notrun"
# Arguments that select no test leave every test selected: a machine without Node.js fails.
# (each $args split into its words)
for args in "-j3" "--output-on-failure" "--parallel 3" "-Rapp_tests" "-R"; do
  expect 1 "the Node.js test gallery_in_browser is missing" "app_tests.A" "app_tests.A:run" $args
  expect 1 "the Node.js test preset_colours_by_independent_decoder is missing" "app_tests.A" "app_tests.A:run" $args
  expect 0 "" "app_tests.A $node $wm" "$(ran_all app_tests.A $node $wm)" $args
  expect 1 "the window-manager test photo_edit_window_manager_tests_1366x768 is missing" "app_tests.A $node" \
    "$(ran_all app_tests.A $node)" $args
done
# A Node.js test that the build holds but the arguments kept from running (-E) fails the run.
expect 1 "the Node.js test gallery_in_browser did not run" "app_tests.A $node" \
  "app_tests.A:run preset_colours_by_independent_decoder:run" -E gallery
# A Node.js test selected by name is judged.
expect 1 "the Node.js test gallery_in_browser is missing" "app_tests.A" "" -R gallery
expect 1 "the Node.js test gallery_in_browser was skipped" "gallery_in_browser" "gallery_in_browser:notrun" \
  -R gallery_in_browser
expect 0 "" "gallery_in_browser" "gallery_in_browser:run" -R gallery_in_browser
expect 1 "the Node.js test gallery_in_browser is missing" "app_tests.A" "app_tests.A:run" -R app_tests.A -R gallery
# The window-manager tests: skipped (no Xvfb or openbox) or missing, each is named and fails the run.
for name in $wm; do
  others=$(tr ' ' '\n' <<< "$wm" | grep -vx -- "$name" | tr '\n' ' ')
  expect 1 "the window-manager test $name was skipped (Xvfb is not installed (tools/setup installs it).)" \
    "app_tests.A $node $wm" "$(ran_all app_tests.A $node $others) $name:notrun"
  expect 1 "the window-manager test $name is missing (the build does not hold it)" \
    "app_tests.A $node $others" "$(ran_all app_tests.A $node $others)"
done
# A test that failed is named as failed, never as skipped.
for name in gallery_in_browser platform_ui_window_manager_tests_1024x700; do
  expect 1 "test $name failed" "app_tests.A $node $wm" "$(ran_all app_tests.A $node $wm | sed "s/$name:run/$name:fail/")"
  said=$(REGISTERED="app_tests.A $node $wm" RAN="$(ran_all app_tests.A $node $wm | sed "s/$name:run/$name:fail/")" \
    "$work/.ci/run" 2>&1 >/dev/null)
  if grep -q "$name was skipped" <<< "$said"; then
    echo "FAILED: the failed test $name was called skipped: $said" >&2
    failures=$((failures + 1))
  fi
done
# Another window-manager test the build holds is judged as well.
expect 1 "the window-manager test sheets_window_manager_tests_800x600 was skipped" \
  "app_tests.A $node $wm sheets_window_manager_tests_800x600" \
  "$(ran_all app_tests.A $node $wm) sheets_window_manager_tests_800x600:notrun"
# Left out by the pattern, they are asked nothing; selected by it, they are judged.
expect 0 "" "app_tests.A $node" "app_tests.A:run" -R app_tests.A
expect 1 "the window-manager test platform_ui_window_manager_tests_1024x700 was skipped" "app_tests.A $wm" \
  "platform_ui_window_manager_tests_1024x700:notrun platform_ui_window_manager_tests_1366x768:run" \
  -R platform_ui_window_manager
expect 0 "" "app_tests.A $wm" "$(ran_all platform_ui_window_manager_tests_1024x700 platform_ui_window_manager_tests_1366x768)" \
  -R platform_ui_window_manager
# Kept from running by -E, a registered one fails the run.
expect 1 "the window-manager test photo_edit_window_manager_tests_1024x700 did not run" "app_tests.A $node $wm" \
  "$(ran_all app_tests.A $node platform_ui_window_manager_tests_1024x700 platform_ui_window_manager_tests_1366x768 \
     photo_edit_window_manager_tests_1366x768)" -E photo_edit_window_manager_tests_1024
exit $((failures > 0))
