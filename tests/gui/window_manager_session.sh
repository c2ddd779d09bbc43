#!/bin/sh
# Runs inside xvfb-run: starts openbox, then the program in the folder
# given; restores its maximized window as a user would, opens the Info
# window from the menu with the keyboard, and writes what the window
# manager shows to FOLDER/windows.txt:
#   screen WIDTH HEIGHT
#   main|info X Y WIDTH HEIGHT LEFT RIGHT TOP BOTTOM
# (a window's client area on the screen, then its frame's four sides).
#   window_manager_session.sh PROGRAM FOLDER
program=$1
folder=$2
cd "$folder" || exit 2

# Up to about five seconds for a condition.
wait_for() {
    tries=0
    until eval "$1"; do
        tries=$((tries + 1))
        [ $tries -ge 50 ] && return 1
        sleep 0.1
    done
}
window_id() { wmctrl -l 2>/dev/null | awk -v title="$1" '$4 == title { print $1 }'; }
# One line of a window's place and frame, once the frame is published.
describe() {
    frame=$(xprop -id "$2" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
    [ -n "$frame" ] || return 1
    xwininfo -id "$2" | awk -v name="$1" -v frame="$frame" '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF }
        END { print name, x, y, w, h, frame }'
}
# Waits until a window's line stays the same for a moment.
settled() {
    last=""
    for n in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        now=$(describe "$1" "$2")
        if [ -n "$now" ] && [ "$now" = "$last" ]; then
            echo "$now"
            return 0
        fi
        last=$now
        sleep 0.2
    done
    return 1
}

openbox --startup "touch $folder/wm-ready" >openbox.log 2>&1 &
wait_for '[ -e wm-ready ]' || exit 3
QT_QPA_PLATFORM=xcb "$program" -platform xcb >program.log 2>&1 &
pid=$!
status=0
xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print "screen", w, h }' >windows.txt
if wait_for '[ -n "$(window_id Kovrel)" ]' && main=$(window_id Kovrel) &&
    wait_for 'xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED_VERT'; then
    wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
    wait_for '! xprop -id $main _NET_WM_STATE | grep -q MAXIMIZED'
    settled main "$main" >>windows.txt || status=5
    # Alt reaches the menu bar, Right the "Info" item, Return chooses it.
    xdotool key alt
    sleep 0.3
    xdotool key Right Return
    if wait_for '[ -n "$(window_id Info)" ]'; then
        settled info "$(window_id Info)" >>windows.txt || status=6
    else
        status=7
    fi
else
    status=4
fi

kill $pid 2>/dev/null
wait_for '! kill -0 $pid 2>/dev/null' || kill -9 $pid 2>/dev/null
exit $status
