#!/usr/bin/env bash
# Start-up of the client against an empty QMainWindow+QMdiArea program built
# with the same Qt, in turns, on a private virtual display.
#   bench/startup.sh [RUNS]        (from the repository, after the build; 10 runs by default)
#   bench/startup.sh RUNS memory   (the memory alone)
# Each run starts the empty program, the client on a folder it has already set
# up ("later"), the empty program again and the client on an empty folder
# ("first": the database is created). bench_window_probe times each start to
# its first mapped window (the client's splash) and the client's to its login
# window. Printed: the medians, and the medians of the pair-by-pair ratios:
#   splash / empty                       target at most 1.2, later and first
#   (login - 2 s of splash waits) / empty target at most 1.2, later and first
# Then, in turns, the resident memory (VmRSS) of the empty program with its
# window shown, of the empty program with the embedded engine attached to an
# empty database (bench_empty_engine, the engine's root the client writes)
# and of the client logged in for real: on a folder synchronised with the demo
# company (bench_synced_folder, made once, copied afresh for each run), the
# demo region chosen and its user's password typed and checked; each read 3 s
# after its window shows. Beside it, the client's peak from its login window
# on (VmHWM, reset as the login window shows): the password check's.
# Target: the client after its login at most 1.4x the empty program with the
# engine; its ratio to the bare empty program, and the peak's, are printed too.
# Needs Xvfb (package xvfb) and xdotool.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
client=$here/build/bin/TavimorZorirOdedoza
empty=$here/build/bench/bench_empty_window
emptyEngine=$here/build/bench/bench_empty_engine
probe=$here/build/bench/bench_window_probe
synced=$here/build/bench/bench_synced_folder
. "$here/tools/real-login.sh"
splashWaitsMs=2000
command -v xdotool >/dev/null || { echo "startup.sh: xdotool is missing" >&2; exit 2; }
for program in "$client" "$empty" "$emptyEngine" "$probe" "$synced"; do
    [ -x "$program" ] || { echo "startup.sh: build first ($program is missing)" >&2; exit 2; }
done

work=$(mktemp -d)
xpid=
runtime=
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$work" $runtime' EXIT
startDisplay "$work" || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export TAVIMOR_HOME=$work/home
# A desktop session's runtime folder (the single-instance lock's) is in memory.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
    export XDG_RUNTIME_DIR=$runtime
fi

emptyStart() { "$probe" -- "$empty"; }
clientStart() { "$probe" --title "$loginTitle" -- "$client"; } # prints "SPLASH LOGIN"
# The folder of a first start emptied before its pair, and the deletion
# written out, so that neither side of the pair times the file system's work.
emptyFolder() { rm -rf "$TAVIMOR_HOME"; mkdir -p "$TAVIMOR_HOME"; sync -f "$TAVIMOR_HOME"; }

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm-up, not counted; it also sets up the folder the later starts find.
timings=yes
[ "${2:-}" = memory ] && timings=
emptyStart >/dev/null
emptyFolder
clientStart >/dev/null
clientStart >/dev/null

: >"$work/later"
: >"$work/first"
for run in $(seq 1 "$runs"); do
    [ -n "$timings" ] || break
    e=$(emptyStart); read -r s l <<<"$(clientStart)"
    echo "$e $s $l" >>"$work/later"
    emptyFolder
    e=$(emptyStart); read -r s l <<<"$(clientStart)"
    echo "$e $s $l" >>"$work/first"
    printf '\r%d/%d runs' "$run" "$runs" >&2
done
echo >&2

report() { # NAME FILE SPLASH_TARGET LOGIN_TARGET
    local file=$2
    printf '== %s starts (%d runs; milliseconds, medians)\n' "$1" "$runs"
    printf '  empty program, first window   %8.1f\n' "$(cut -d' ' -f1 "$file" | median)"
    printf '  client, splash                %8.1f\n' "$(cut -d' ' -f2 "$file" | median)"
    printf '  client, login window          %8.1f\n' "$(cut -d' ' -f3 "$file" | median)"
    printf '  splash / empty                %8.2f   (target at most %s)\n' \
        "$(awk '{ print $2 / $1 }' "$file" | median)" "$3"
    printf '  (login - %d ms) / empty     %8.2f   (target at most %s)\n' "$splashWaitsMs" \
        "$(awk -v w="$splashWaitsMs" '{ print ($3 - w) / $1 }' "$file" | median)" "$4"
}
if [ -n "$timings" ]; then
    report later "$work/later" 1.2 1.2
    report first "$work/first" 1.2 1.2
fi

# Resident memory, and the peak since it was last reset, in megabytes, of a
# program left waiting for input.
residentMb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
peakMb() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
stopProgram() { kill -TERM "$1" 2>/dev/null; wait "$1" 2>/dev/null || true; }
# The client's own code resident (its executable's code mapping), in megabytes.
codeMb() { awk -v exe="$(readlink -f "$client")" '/^[0-9a-f]+-/ { mine = ($6 == exe && $2 ~ /x/) }
    mine && /^Rss:/ { kb += $2 } END { printf "%.2f", kb / 1024 }' "/proc/$1/smaps"; }
# The size of the section that holds the start's functions (tools/profile-start).
startSection=$(readelf -SW "$client" | awk '{ sub(/^ *\[ *[0-9]+\] */, "") } $1 == ".text.inicio" { print $5 }')
startSectionMb=
[ -n "$startSection" ] && startSectionMb=$(awk -v b=$((16#$startSection)) 'BEGIN { printf "%.2f", b / 1048576 }')
: >"$work/memory"
engineStart() { "$emptyEngine" "$work/vazio.fdb" "$TAVIMOR_HOME/fb" >/dev/null 2>&1 & }
# its empty database made once, untimed
engineStart
pid=$!
timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
stopProgram "$pid"
# the folder synchronised with the demo company, made once, untimed
QT_QPA_PLATFORM=offscreen "$synced" "$work/sincronizado" >"$work/synced.log" 2>&1 ||
    { cat "$work/synced.log" >&2; echo "startup.sh: the synchronised folder was not made" >&2; exit 1; }
for run in $(seq 1 "$runs"); do
    "$empty" --tela >/dev/null 2>&1 &
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    sleep 3
    e=$(residentMb "$pid")
    stopProgram "$pid"
    engineStart
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    sleep 3
    m=$(residentMb "$pid")
    stopProgram "$pid"
    rm -rf "$work/logado"
    cp -a "$work/sincronizado" "$work/logado"
    TAVIMOR_HOME=$work/logado "$client" >/dev/null 2>&1 &
    pid=$!
    waitLoginWindow 30
    # the dialog's focus settled; the peak counted from here
    sleep 1
    echo 5 >"/proc/$pid/clear_refs"
    typeLogin 0.5
    waitLoggedIn 30 || { echo "startup.sh: the client did not log in" >&2; exit 1; }
    sleep 3
    c=$(residentMb "$pid")
    most=$(peakMb "$pid")
    code=$(codeMb "$pid")
    stopProgram "$pid"
    echo "$e $m $c $most $code" >>"$work/memory"
done
# min / median / max of a column of numbers
spread() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.2f / %.2f / %.2f", v[1], m, v[NR] }'; }
printf '== memory (%d runs; megabytes, medians)\n' "$runs"
printf '  empty program, window shown    %8.1f\n' "$(cut -d' ' -f1 "$work/memory" | median)"
printf '  the same with the engine       %8.1f\n' "$(cut -d' ' -f2 "$work/memory" | median)"
printf '  client, logged in, after 3 s   %8.1f\n' "$(cut -d' ' -f3 "$work/memory" | median)"
printf '  client, peak during the login  %8.1f\n' "$(cut -d' ' -f4 "$work/memory" | median)"
# Resident code well past the start's section: the start runs functions the
# section does not hold (new or renamed since tools/profile-start last ran;
# tools/profile-start --check-login names where they lie).
printf '  client, its own code resident  %8.2f   (the start'"'"'s section %s)\n' \
    "$(cut -d' ' -f5 "$work/memory" | median)" "${startSectionMb:-none}"
printf '== ratios (min / median / max)\n'
printf '  logged in / empty              %s\n' "$(awk '{ print $3 / $1 }' "$work/memory" | spread)"
printf '  logged in / empty with engine  %s   (target at most 1.4)\n' "$(awk '{ print $3 / $2 }' "$work/memory" | spread)"
printf '  peak / empty with engine       %s\n' "$(awk '{ print $4 / $2 }' "$work/memory" | spread)"
