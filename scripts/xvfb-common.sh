# Sourced by the real-window checks (scripts/check-*-xvfb) once they have set `check` to their
# name and `root` to the source tree. Gives each run a world of its own and the helpers that
# every check needs:
# - the build: $TAV_BUILD when set (scripts/test sets its sanitizer build), otherwise the
#   Release build in build/release, built now (`build_program` builds the program there);
# - a private work folder holding the run's HOME, TMPDIR, XDG runtime and configuration
#   folders and a copy of the program (so the option file beside it is the run's own),
#   removed at the end;
# - Xvfb on a display number it picks itself (-displayfd), stopped at the end;
# - screenshots: into $TAV_SHOTS when set, into docs/ with TAV_DOCS=1, otherwise into
#   build/shots/<check>/, so that a run changes nothing in the work tree;
# - AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer reports of every process
#   of the program go into the work folder, and any report fails the run;
# - steps: `step NAME` starts one; `fail` and every wait say which step failed. Waits are on
#   conditions, each with a time limit in seconds, multiplied by $TAV_TIME_SCALE (default 1,
#   scripts/test sets more for its slower sanitizer build).
# shellcheck shell=bash

jobs=${TAV_JOBS:-3}
scale=${TAV_TIME_SCALE:-1}
step_name="set-up"

fail() {
  echo "$check: step $step_name failed: $*" >&2
  exit 1
}
step() {
  step_name=$1
  echo "== $check: $step_name"
}
# A time limit scaled for the build: `limit 30`.
limit() { echo $(($1 * scale)); }
# Waits until the command given after the limit and a description succeeds; polls every
# tenth of a second. `wait_for 30 "the save dialog" window_id "Save file"`.
wait_for() {
  local seconds what deadline
  seconds=$(limit "$1")
  what=$2
  shift 2
  deadline=$(($(date +%s) + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "$what not within $seconds s"
    sleep 0.1
  done
}

# ---- The build ---------------------------------------------------------------------------------

if [ -n "${TAV_BUILD:-}" ]; then
  build=$TAV_BUILD
else
  build=$root/build/release
  "$root/scripts/setup"
fi
build_program() {
  if [ -z "${TAV_BUILD:-}" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAV_TESTS=OFF >/dev/null
    cmake --build "$build" -j "$jobs" --target tavrion >/dev/null
  fi
  [ -x "$build/shell/tavrion" ] || fail "no program at $build/shell/tavrion"
  mkdir -p "$work/bin"
  cp "$build/shell/tavrion" "$work/bin/tavrion"
  exe=$work/bin/tavrion
}

# ---- The run's own folders ---------------------------------------------------------------------

work=$(mktemp -d)
export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
mkdir -p "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR" "$work/sanitizer"
chmod 700 "$XDG_RUNTIME_DIR"
if [ -n "${TAV_SHOTS:-}" ]; then
  docs=$TAV_SHOTS
elif [ "${TAV_DOCS:-0}" = 1 ]; then
  docs=$root/docs
else
  docs=${build:-$root/build/release}/shots/$check
fi
mkdir -p "$docs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:log_path=$work/sanitizer/asan
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$work/sanitizer/ubsan
export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0
# Fails when a process of the program left a sanitizer report.
sanitizer_reports() {
  local report
  for report in "$work"/sanitizer/*; do
    [ -e "$report" ] || continue
    cat "$report" >&2
    fail "a sanitizer report: $(basename "$report")"
  done
}

# ---- The display -------------------------------------------------------------------------------

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=""
# A check adds its own clean-up to `on_exit`; the program, Xvfb and the work folder go last.
on_exit=()
cleanup() {
  local status=$?
  local action
  for action in "${on_exit[@]}"; do $action || true; done
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  if [ "$status" -eq 0 ]; then
    (sanitizer_reports) || status=1
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
step_name="starting Xvfb"
display_ready() { grep -q '^[0-9]' "$work/display"; }
wait_for 30 "Xvfb's display number" display_ready
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb
wait_for 30 "the display $DISPLAY" xdpyinfo
step_name="set-up"

# ---- The program's windows ---------------------------------------------------------------------

# The id of the visible window titled exactly $1 (an extended regular expression); fails
# (for wait_for) when there is none.
window_id() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
  [ -n "$id" ] && echo "$id"
}
# Waits up to $2 seconds (default 30) for a visible window titled $1; prints its id.
wait_window() {
  wait_for "${2:-30}" "the window \"$1\"" window_id "$1"
  window_id "$1"
}
no_window() { ! window_id "$1" >/dev/null; }
# Waits up to $2 seconds (default 30) until no visible window is titled $1.
wait_gone() { wait_for "${2:-30}" "the window \"$1\" to close" no_window "$1"; }
# Presses Return until the window titled $1 closes: a file name typed into a box may bring
# up its completion list late, which takes the first Return.
accept_window() {
  local try
  for try in 1 2 3 4 5; do
    xdotool key Return
    for _ in $(seq $(($(limit 3) * 10))); do
      no_window "$1" && return 0
      sleep 0.1
    done
  done
  fail "the window \"$1\" did not close after Return"
}
# The number of visible windows of the program (the main window, menus, dialogs).
shown_windows() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(shown_windows)" -gt "$1" ]; }
# A shot of the screen cut to the window $2 (the whole screen without one) into $1.
shot() {
  if [ -n "${2:-}" ]; then
    eval "$(xdotool getwindowgeometry --shell "$2")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
  else
    import -window root "$1"
  fi
  echo "wrote $1"
}
# ImageMagick's own convert (another one may come first on the path).
magick=/usr/bin/convert
[ -x "$magick" ] || magick=convert
# The number of pixels of the tracks' first colour in the part $2 (WxH+X+Y) of the picture $1.
red_pixels() {
  "$magick" "$1" -crop "$2" +repage -fill black +opaque 'rgb(201,29,29)' -fill white -opaque 'rgb(201,29,29)' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
ticks() { awk '{print $14 + $15}' "/proc/$program/stat"; }
# Waits until the program has used no CPU for two seconds (at most $1 seconds).
wait_idle() {
  local last now quiet=0 seconds
  seconds=$(limit "$1")
  last=$(ticks)
  for _ in $(seq "$seconds"); do
    sleep 1
    kill -0 "$program" 2>/dev/null || fail "the program has ended$(echo; tail -20 "$work/program.log")"
    now=$(ticks)
    if [ $((now - last)) -le 3 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    [ $quiet -ge 2 ] && return 0
  done
  fail "the program did not become idle within $seconds s"
}
# Ends the program with Exit (Alt+Q) in the window $1 and checks that it ended with 0 and
# left no sanitizer report.
exit_program() {
  timeout "$(limit 10)" xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" 500 400
  xdotool key alt+q
  program_ended() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 60 "the program's end after Exit" program_ended
  local status=0
  wait "$program" || status=$?
  program=""
  sanitizer_reports
  [ "$status" -eq 0 ] || fail "the program ended with $status after Exit: $(tail -20 "$work/program.log")"
  echo "the program ended with 0 after Exit"
}
