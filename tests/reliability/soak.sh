#!/usr/bin/env bash
# Soak: the demo plays with random keyboard and mouse input (--random-input)
# for a number of minutes of game time, then a SIGTERM ends it as closing the
# window does. Fails on a sanitizer report or any other abnormal end, and when
# the resident memory after the first game minute grows by 1 MiB or more.
#
#   tests/reliability/soak.sh BUILD_DIR [--window] [--sanitized] [MINUTES] [SEED]
#
# MINUTES (default 10, at least 2) of game time; SEED (default 1) for --random-input.
# --sanitized: BUILD_DIR is built with the sanitizers, whose own bookkeeping
# (shadow memory, the quarantine, allocation stacks) grows the resident
# memory by a few MiB over ten game minutes however flat the program's own
# memory is: there the growth is told, and only a plain build is held to
# the limit.
#
# Headless (the default) the game clock is virtual: ten game minutes take
# seconds, or a few minutes under the sanitizers. --window plays in a window
# under a private Xvfb server, where game time is real time. The game time
# is read from the run's audio dump: headless and without a sound card,
# sample k of it is game time k / 44100 s.
set -euo pipefail

build=$1
shift
window=0
sanitized=0
while [ "${1:-}" = "--window" ] || [ "${1:-}" = "--sanitized" ]; do
    [ "$1" = "--window" ] && window=1
    [ "$1" = "--sanitized" ] && sanitized=1
    shift
done
minutes=${1:-10}
seed=${2:-1}
limit_kib=1024
if [ "$minutes" -lt 2 ]; then
    echo "soak: MINUTES must be 2 or more (the first minute is not measured)"
    exit 2
fi

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A fresh copy of the demo, installed in private user folders, with a first
# settings file from a short clean run.
cp -r "$build/demo" "$work/game"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
"$build/korvex" --register "$work/game"
# Sanitizer reports go to a file of their own; any report fails the soak.
# AddressSanitizer's quarantine of freed blocks is made small, so that it is
# full within the first game minute and what grows after it is the program's.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}log_path=$work/sanitizer:detect_leaks=0:quarantine_size_mb=16"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$work/sanitizer:print_stacktrace=1"

options=(--random-input "$seed" --audio-dump "$work/sound.wav")
if [ "$window" = 1 ]; then
    display=:$((RANDOM % 400 + 300))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
        sleep 0.1
    done
    # No sound card: SDL's dummy device takes the sound at its real pace.
    export DISPLAY=$display SDL_AUDIODRIVER=dummy
else
    options=(--headless "${options[@]}")
fi

"$build/korvex" "${options[@]}" "$work/game" 2>"$work/stderr" &
pid=$!
pids+=($pid)

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0; }
game_seconds() {
    local size
    size=$(stat -c %s "$work/sound.wav" 2>/dev/null || echo 44)
    echo $(((size - 44) / 176400))
}

# Resident memory from game minute 1 on. Allocators (a sanitizer's most of
# all) hold and return memory in waves, so each end of the measured span
# counts by its lowest reading: the first and the last quarter of it.
start=$SECONDS
end=$((minutes * 60))
quarter=$(((end - 60) / 4))
first=0
last=0
peak=0
while kill -0 "$pid" 2>/dev/null; do
    t=$(game_seconds)
    rss=$(rss_kib)
    if [ "$t" -ge 60 ] && [ "$rss" -gt 0 ]; then
        if [ "$t" -lt $((60 + quarter)) ]; then
            { [ "$first" = 0 ] || [ "$rss" -lt "$first" ]; } && first=$rss
        fi
        if [ "$t" -ge $((end - quarter)) ]; then
            { [ "$last" = 0 ] || [ "$rss" -lt "$last" ]; } && last=$rss
        fi
        [ "$rss" -gt "$peak" ] && peak=$rss
    fi
    [ "$t" -ge "$end" ] && break
    sleep 0.2
done
t=$(game_seconds)
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
elapsed=$((SECONDS - start))

kind=headless
[ "$window" = 1 ] && kind=window
echo "soak ($kind, seed $seed): $t s of game time in $elapsed s; resident memory" \
     "${first} KiB after game minute 1, ${last} KiB at the end, ${peak} KiB at most;" \
     "growth $((last - first)) KiB"
failed=0
if [ "$t" -lt $((minutes * 60)) ]; then
    echo "soak: the run ended after $t s of game time (status $status)"
    failed=1
fi
if [ "$status" != 143 ]; then
    echo "soak: SIGTERM should end the run by SIGTERM (status 143), it ended with $status"
    failed=1
fi
if ls "$work"/sanitizer* >/dev/null 2>&1; then
    echo "soak: sanitizer reports:"
    cat "$work"/sanitizer*
    failed=1
fi
if [ "$first" = 0 ] || [ "$last" = 0 ]; then
    echo "soak: no resident memory was read"
    failed=1
elif [ "$sanitized" = 0 ] && [ $((last - first)) -ge "$limit_kib" ]; then
    echo "soak: resident memory grew by $((last - first)) KiB after the first game minute"
    failed=1
fi
if [ "$failed" != 0 ]; then
    echo "soak: standard error of the run:"
    tail -20 "$work/stderr"
fi
exit "$failed"
