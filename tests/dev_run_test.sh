#!/bin/sh
# ./dev.sh run builds the program it starts and nothing else (not the tests
# or the benchmarks), then starts it in samples/. Run on a copy of the
# script whose cmake and dpkg-query are stand-ins that note what they were
# asked, so that nothing is built or installed.
set -eu
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repository/samples" "$work/bin"
cp "$script" "$work/repository/dev.sh"
log=$work/cmake.log
cat > "$work/bin/cmake" <<'STAND_IN'
#!/bin/sh
echo "$*" >> "$DEV_RUN_LOG"
if [ "$1" = --build ]; then
    mkdir -p "$2/app"
    printf '#!/bin/sh\necho "started in $(pwd)"\n' > "$2/app/kovrel"
    chmod +x "$2/app/kovrel"
fi
STAND_IN
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"

out=$(DEV_RUN_LOG=$log KOVREL_JOBS=2 PATH="$work/bin:$PATH" bash "$work/repository/dev.sh" run)
fail=0
if [ "$out" != "started in $work/repository/samples" ]; then
    echo "the program was not started in samples/: $out"
    fail=1
fi
builds=$(grep -c -- '^--build' "$log" || true)
if [ "$builds" != 1 ] || ! grep -q -- "^--build $work/repository/build .*--target kovrel\$" "$log"; then
    echo "expected one build of the target kovrel alone in $work/repository/build; cmake was asked:"
    cat "$log"
    fail=1
fi
exit $fail
