#!/bin/sh
# Runs inside xvfb-run: starts the program in the folder given, waits for
# its "Kovrel" window, takes three screenshots a little apart and ends the
# program, whatever happened.
#   smoke_session.sh PROGRAM FOLDER
# Leaves in FOLDER: window.txt (the window's line from xwininfo), shot-1.png
# to shot-3.png, program.log. Exits 0 when the screenshots were taken.
program=$1
folder=$2
cd "$folder" || exit 2

QT_QPA_PLATFORM=xcb "$program" -platform xcb >program.log 2>&1 &
pid=$!

status=4  # no window
tries=0
while [ $tries -lt 150 ]; do  # up to about 30 seconds
    if xwininfo -root -tree 2>/dev/null | grep '"Kovrel"' >window.txt; then
        status=0
        break
    fi
    kill -0 $pid 2>/dev/null || break  # the program ended early
    sleep 0.2
    tries=$((tries + 1))
done

if [ $status -eq 0 ]; then
    for n in 1 2 3; do
        sleep $n
        import -window root "shot-$n.png" || status=3
    done
fi

kill $pid 2>/dev/null
tries=0
while kill -0 $pid 2>/dev/null && [ $tries -lt 25 ]; do
    sleep 0.2
    tries=$((tries + 1))
done
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null
exit $status
