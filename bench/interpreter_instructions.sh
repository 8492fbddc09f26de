#!/usr/bin/env bash
# The interpreter benchmark's two loops counted in machine instructions with
# callgrind (repeatable, unlike times on a shared machine), against Lua 5.4
# running the same loops with local variables (bench/loops/*.lua).
#   usage: bench/interpreter_instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

loops=$(dirname "$0")/loops
game() {  # game NAME SOURCE_FILE: an assembled autoexec in $work/NAME
    mkdir -p "$work/$1/obj"
    "$build/korvex-asm" "$2" -o "$work/$1/obj/autoexec.o"
}
printf 'call end\n' > "$work/empty.s"
game empty "$work/empty.s"
game counting "$loops/counting.s"
game calling "$loops/calling.s"
echo 'local i = 0' > "$work/empty.lua"

count() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
base=$(count "$build/korvex" --headless "$work/empty")
luaBase=$(count lua5.4 "$work/empty.lua")
printf '%-22s %10s %10s %8s %8s\n' "instructions/iteration" korvex Lua ratio target
for loop in counting calling; do
    ours=$(count "$build/korvex" --headless "$work/$loop")
    lua=$(count lua5.4 "$loops/$loop.lua")
    target=$([ $loop = counting ] && echo 2.0 || echo 1.2)
    awk -v o="$ours" -v b="$base" -v l="$lua" -v lb="$luaBase" -v n="$loop" -v t="$target" \
        'BEGIN { k = (o - b) / 5e6; u = (l - lb) / 5e6;
                 printf "%-22s %10.0f %10.0f %8.2f %8.2f\n", n, k, u, k / u, t }'
done
