#!/usr/bin/env bash
# CPU time the game spends on a still home screen, in a window (software GL under Xvfb): a first
# launch, the privacy question accepted with a click, then ten seconds of nothing. Prints per game
# binary and size "<binary> <WxH> cpu_percent=<N>" (of one core) and keeps a screenshot of what
# was measured in /tmp.
#
#   bench/idle_cpu.sh [GAME_BINARY...]     (default: build/tambrel; give two to compare)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -gt 0 ] || set -- "$here/build/tambrel"
work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

for size in 540x960 1080x1920; do
    w=${size%x*}
    h=${size#*x}
    display=":$((100 + RANDOM % 800))"
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    sleep 1
    for game in "$@"; do
        rm -rf "$work/data"
        DISPLAY="$display" SDL_AUDIODRIVER=dummy "$game" --size "$size" --data-dir "$work/data" >"$work/game.log" 2>&1 &
        pid=$!
        pids+=("$pid")
        sleep 8
        # "Accept" on the privacy question of a first launch.
        DISPLAY="$display" xdotool mousemove $((w * 380 / 540)) $((h * 704 / 960)) click 1
        sleep 6
        t0=$(ticks "$pid")
        sleep 10
        t1=$(ticks "$pid")
        shot="/tmp/idle_$(basename "$(dirname "$(dirname "$game")")")_${size}.png"
        DISPLAY="$display" import -window root "$shot" 2>/dev/null || true
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        echo "$game $size cpu_percent=$(((t1 - t0) * 100 / (10 * $(getconf CLK_TCK)))) (screen: $shot)"
    done
    kill "$xvfb"
done
