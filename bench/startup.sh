#!/usr/bin/env bash
# Start-up of the client to its first shown window against an empty
# QMainWindow+QMdiArea program, in turns, on a private virtual display.
#   bench/startup.sh [RUNS]        (from the repository, after the build)
# "first" starts each run on an empty folder (the database is created);
# "later" starts on a folder the client has already set up. Needs farm-bench,
# Xvfb and xdotool.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
client=$here/build/bin/TavimorZorirOdedoza
empty=$here/build/bench/bench_empty_window
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")" QT_QPA_PLATFORM=xcb

# One start: runs the program until it shows a window, then ends it.
cat >"$work/once" <<'ONCE'
#!/usr/bin/env bash
[ "$1" = fresh ] && rm -rf "$TAVIMOR_HOME" && mkdir -p "$TAVIMOR_HOME"
shift
"$@" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || exit 1
    sleep 0.005
done
kill -KILL "$pid"; wait "$pid" 2>/dev/null; exit 0 # the window is up: what follows is not timed
ONCE
chmod +x "$work/once"

export TAVIMOR_HOME=$work/home
mkdir -p "$TAVIMOR_HOME"
# The later starts find the database the first one created.
"$client" >/dev/null 2>&1 & setup=$!
sleep 15; kill $setup; wait $setup 2>/dev/null || true
echo "== later starts"
farm-bench -n "$runs" --timeout 600 --vs "$work/once keep $empty" -- "$work/once" keep "$client"
echo "== first starts (empty folder)"
farm-bench -n "$runs" --timeout 600 --vs "$work/once fresh $empty" -- "$work/once" fresh "$client"
