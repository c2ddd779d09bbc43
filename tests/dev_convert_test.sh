#!/bin/sh
# ./dev.sh convert builds kovrel-convert and nothing else into build/tools/,
# and runs it with the arguments given from the folder it was called in.
# Run on a copy of the script whose cmake and dpkg-query are stand-ins that
# note what they were asked, so that nothing is built or installed.
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repository" "$work/bin" "$work/elsewhere"
cp "$script" "$work/repository/dev.sh"
log=$work/cmake.log
cat > "$work/bin/cmake" <<'STAND_IN'
#!/bin/sh
echo "$*" >> "$DEV_RUN_LOG"
if [ "$1" = --build ]; then
    mkdir -p "$2/tools"
    printf '#!/bin/sh\necho "ran in $(pwd) with $*"\n' > "$2/tools/kovrel-convert"
    chmod +x "$2/tools/kovrel-convert"
fi
STAND_IN
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"

fail=0
# Without arguments: built, not run.
out=$(cd "$work/elsewhere" && DEV_RUN_LOG=$log KOVREL_JOBS=2 PATH="$work/bin:$PATH" bash "$work/repository/dev.sh" convert)
if [ -n "$out" ]; then
    echo "kovrel-convert was run without arguments: $out"
    fail=1
fi
builds=$(grep -c -- '^--build' "$log" || true)
if [ "$builds" != 1 ] || ! grep -q -- "^--build $work/repository/build .*--target kovrel-convert\$" "$log"; then
    echo "expected one build of the target kovrel-convert alone in $work/repository/build; cmake was asked:"
    cat "$log"
    fail=1
fi
# With arguments: run with them, where it was called.
out=$(cd "$work/elsewhere" && DEV_RUN_LOG=$log KOVREL_JOBS=2 PATH="$work/bin:$PATH" \
    bash "$work/repository/dev.sh" convert --random-dot map.png out.png)
if [ "$out" != "ran in $work/elsewhere with --random-dot map.png out.png" ]; then
    echo "kovrel-convert was not run with the arguments in the calling folder: $out"
    fail=1
fi
exit $fail
