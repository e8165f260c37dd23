# The client's real login on a private virtual display, as bench/startup.sh
# weighs it: sourced by tools/profile-start.
#   startDisplay WORK           starts Xvfb (its number from -displayfd) and
#                               exports DISPLAY; sets xpid
#   typeLogin PAUSE             the demo region chosen from its list, its
#                               user's password typed and checked; PAUSE (s)
#                               between keys, longer for a slower program
#   waitLoggedIn SECONDS        until the main window shows; non-zero if not
loginTitle='Tavimor Zorir Odedoza '

startDisplay() {
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 1 100); do [ -s "$1/display" ] && break; sleep 0.1; done
    [ -s "$1/display" ] || return 1
    export DISPLAY=":$(head -1 "$1/display")" QT_QPA_PLATFORM=xcb
}

waitLoginWindow() { timeout "$1" xdotool search --sync --onlyvisible --name "^$loginTitle\$" >/dev/null; }

typeLogin() {
    local p=$1
    # the region's list, its demo region, the password and OK
    xdotool key F5 && sleep "$p" && xdotool key Next && sleep "$p" && xdotool key F5 && sleep "$p"
    xdotool key Tab && sleep "$p" && xdotool type DEMO && sleep "$p"
    # Enter goes on to the next field, then to OK
    for _ in 1 2 3; do
        xdotool search --onlyvisible --name "^$loginTitle\$" >/dev/null || break
        xdotool key Return && sleep "$p"
    done
}

waitLoggedIn() { timeout "$1" xdotool search --sync --onlyvisible --name '^Tavimor - ' >/dev/null; }
