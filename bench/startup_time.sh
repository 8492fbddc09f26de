#!/usr/bin/env bash
# Start-up of the demo to its first picture: from starting the korvex
# process to the first present, seen from outside. The first dumped frame is
# a named pipe, so the moment korvex opens it to write the picture it has
# just shown is the moment a reader of the pipe gets it. Headless, and in a
# window on a private Xvfb server once with each display device (DD_Mode 0:
# the software renderer; 1: the accelerated one, which under Xvfb is OpenGL
# in software), the demo installed in a registry of its own so that no
# dialog waits. Target: 150 ms in the window. Best and median of 20 runs.
#   usage: bench/startup_time.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb"; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_RUNTIME_DIR"
cp -r "$build/demo" "$work/demo"  # its settings file is written at every end
"$build/korvex" --register "$work/demo"
registry=$XDG_CONFIG_HOME/korvex/registry.ini

now_us() { echo $(($(date +%s%N) / 1000)); }

# measure LABEL OPTION...: milliseconds to the first present, best and median.
# Each run starts without a settings file and is ended by SIGTERM, as the
# desktop ends a program, once its first picture is in.
measure() {
    local label=$1 times=() i start end pid
    shift
    for i in $(seq 23); do
        rm -rf "$work/frames" "$work/demo/save/Halvoran.cfg"
        mkdir "$work/frames" && mkfifo "$work/frames/frame-00001.png"
        start=$(now_us)
        "$build/korvex" "$@" --max-turns 100000 --dump-frames "$work/frames" "$work/demo" \
            >"$work/out" 2>&1 &
        pid=$!
        # The open returns when korvex opens the pipe; the rest of the picture is read
        # so that korvex goes on normally.
        if ! end=$(timeout 20 bash -c 'exec 4<"$1"; echo $(($(date +%s%N) / 1000)); cat <&4 >/dev/null' \
            _ "$work/frames/frame-00001.png"); then
            kill "$pid" 2>/dev/null
            echo "startup_time: no picture from korvex $*:" && cat "$work/out"
            exit 1
        fi
        kill -TERM "$pid" && wait "$pid" || true
        [ "$i" -gt 3 ] && times+=($((end - start)))  # the first three warm the caches
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" '
        { t[NR] = $1 } END { printf "%-40s best %6.1f ms   median %6.1f ms\n", label,
                              t[1] / 1000, t[int((NR + 1) / 2)] / 1000 }'
}

measure "headless" --headless
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || { echo "startup_time: Xvfb did not start"; exit 1; }
    export DISPLAY=:$(cat "$work/display")
    for mode in 0 1; do
        sed -i '/^DD_Mode=/d' "$registry"
        echo "DD_Mode=$mode" >>"$registry"
        measure "window, DD_Mode $mode"
    done
fi
