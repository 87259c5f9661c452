#!/usr/bin/env bash
# Peak resident memory of the game playing a built-in song in a window (software GL under Xvfb,
# SDL's "dummy" audio device so that the real mixer and synthesiser run), next to FluidSynth's own
# renderer playing the notes of the same song on the same soundfont, with and without its dynamic
# sample loading. Prints one line per process: "<what> peak_rss_mb=<N>".
#
#   bench/peak_memory.sh [BUILD_DIR] [SONG_ID] [WxH]
#
# The game runs until its perfect player has three crowns (a few minutes of real time).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
song="${2:-100001}"
size="${3:-540x960}"
soundfont="${SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}"
[ -f "$soundfont" ] || soundfont=/usr/share/sounds/sf2/TimGM6mb.sf2

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

peak() {  # peak() NAME COMMAND...: the command's own maximum resident set size
    local name="$1"
    shift
    /usr/bin/time -f "%M" -o "$work/rss" "$@" >"$work/$name.log" 2>&1 || {
        echo "$name failed:" >&2
        tail -5 "$work/$name.log" >&2
    }
    echo "$name peak_rss_mb=$(($(tail -1 "$work/rss") / 1024))"
}

# The game, in a window on its own X server (the server's memory is not the game's).
display=":$((100 + RANDOM % 800))"
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
DISPLAY="$display" SDL_AUDIODRIVER=dummy peak "game_${size}" "$build/tambrel" --size "$size" --data-dir "$work/data" --autoplay "$song"

# The peer: the notes of the same score as a MIDI file, rendered to nowhere.
if command -v fluidsynth >/dev/null; then
    python3 - "$here" "$here/content/songs/$song.json" "$work/song.mid" <<'EOF'
import sys, os
sys.path.insert(0, os.path.join(sys.argv[1], "content", "tools"))
import scorelib as sl, score_to_midi as sm
open(sys.argv[3], "wb").write(sm.song_to_midi(sl.read_song_file(sys.argv[2])))
EOF
    for dyn in 0 1; do
        peak "fluidsynth_dynamic_loading_$dyn" fluidsynth -ni -q -o synth.dynamic-sample-loading=$dyn -o synth.chorus.active=0 \
            -F "$work/out.raw" -T raw "$soundfont" "$work/song.mid"
    done
else
    echo "fluidsynth not installed: no peer figures" >&2
fi
