#!/usr/bin/env python3
"""Makes the downloadable music songs (audio + chart) from our own score arrangements.

    python3 content/tools/render_music.py [NAME...]

For each song of content/tools/music_songs.json: the score (content/midi/<source>, or content/<source>
when the source names a folder, such as "songs/100007.json") is read as the game reads a score
(scorelib.py); its sounding notes are rendered with a small additive piano-like synth to a WAV file,
which sox turns into content/server/Music/<name>.ogg; the tiles of the score become the chart
content/server/Music/<name>.json (one event per tile, one event per duet pair, the last long tile of the
song as a big tile).  A song marked "builtin" is written to resources/<name>.ogg and resources/<name>.json
instead: the game carries it and never downloads it.  One score unit is half a second of audio, so the chart's DurationNote is 0.5.
Needs python3 and sox (with its Ogg Vorbis format) or, without sox, libsndfile; the outputs are committed,
the build needs neither.
"""

import array
import ctypes
import ctypes.util
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scorelib as sl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RATE = 22050


def render(notes, seconds):
    total = int((seconds + 2.0) * RATE)
    buf = array.array("f", bytes(4 * total))
    for n in notes:
        freq = 440.0 * 2 ** ((n.nid - 69) / 12.0)
        start = int(n.time * RATE)
        length = int(min(max(n.duration, 0.3) + 0.8, 3.0) * RATE)
        amp = 0.16 if n.nid >= 60 else 0.12
        decay = 2.5 + n.nid / 30.0
        w = [2 * math.pi * freq * k / RATE for k in (1, 2, 3, 4)]
        g = (1.0, 0.45, 0.2, 0.08)
        for i in range(min(length, total - start)):
            env = math.exp(-decay * i / RATE) * min(1.0, i / 40.0)
            if i > length - 400:
                env *= (length - i) / 400.0
            s = g[0] * math.sin(w[0] * i) + g[1] * math.sin(w[1] * i) + g[2] * math.sin(w[2] * i) \
                + g[3] * math.sin(w[3] * i)
            buf[start + i] += amp * env * s
    peak = max(1e-6, max(abs(v) for v in buf))
    scale = 0.9 / peak if peak > 0.9 else 1.0
    pcm = array.array("h", (int(max(-1.0, min(1.0, v * scale)) * 32767) for v in buf))
    return pcm


class _SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def write_ogg(pcm, path):
    """Mono 16-bit samples to Ogg Vorbis: sox when installed, else libsndfile (the game's own decoder
    library) through ctypes."""
    if shutil.which("sox"):
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, "song.wav")
            with wave.open(wav, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(pcm.tobytes())
            subprocess.run(["sox", wav, "-C", "2", path], check=True)
        return
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_open.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(_SfInfo)]
    lib.sf_writef_short.restype = ctypes.c_int64
    lib.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64]
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    info = _SfInfo(0, RATE, 1, 0x200000 | 0x0060, 0, 0)  # SF_FORMAT_OGG | SF_FORMAT_VORBIS
    f = lib.sf_open(path.encode(), 0x20, ctypes.byref(info))  # SFM_WRITE
    if not f:
        raise RuntimeError("libsndfile cannot write " + path)
    quality = ctypes.c_double(0.4)  # about what sox's -C 2 gives
    lib.sf_command(f, 0x1300, ctypes.byref(quality), ctypes.sizeof(quality))  # SFC_SET_VBR_ENCODING_QUALITY
    buf = (ctypes.c_short * len(pcm)).from_buffer(pcm)
    written = 0
    # In blocks: the Vorbis encoder is not fed minutes in one call.
    for start in range(0, len(pcm), 4096):
        n = min(4096, len(pcm) - start)
        written += lib.sf_writef_short(f, ctypes.byref(buf, 2 * start), n)
    lib.sf_close(f)
    if written != len(pcm):
        raise RuntimeError("libsndfile wrote %d of %d frames" % (written, len(pcm)))


def chart(name, song):
    spt, tiles, _ = sl.build_tiles(song, name)
    events = []
    i = 0
    while i < len(tiles):
        t = tiles[i]
        duet = t.sub == "Dual"
        events.append({"StartTime": round(t.start, 4), "EndTime": round(t.start + t.duration, 4),
                       "IsDuet": duet, "IsBig": False, "NoteCount": 0})
        i += 2 if duet and i + 1 < len(tiles) and tiles[i + 1].start == t.start else 1
    # the closing long note becomes a big tile tapped four times
    for e in reversed(events):
        if e["EndTime"] - e["StartTime"] >= 1.5 and not e["IsDuet"]:
            e["IsBig"] = True
            e["NoteCount"] = 4
            break
    return {"SongName": name, "DurationNote": 0.5, "eventList": events}


def main():
    with open(os.path.join(ROOT, "content", "tools", "music_songs.json"), "r", encoding="utf-8") as f:
        manifest = json.load(f)
    only = set(sys.argv[1:])
    for item in manifest["songs"]:
        if only and item["name"] not in only:
            continue
        out_dir = os.path.join(ROOT, "resources") if item.get("builtin") else os.path.join(ROOT, "content", "server", "Music")
        os.makedirs(out_dir, exist_ok=True)
        folder = ("content",) if "/" in item["source"] else ("content", "midi")
        song = sl.read_song_file(os.path.join(ROOT, *folder, item["source"]))
        notes = sl.sounding_notes(song)
        seconds = max(n.time + n.duration for n in notes)
        with open(os.path.join(out_dir, item["name"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(chart(item["name"], song), f, indent=1)
            f.write("\n")
        write_ogg(render(notes, seconds), os.path.join(out_dir, item["name"] + ".ogg"))
        print("wrote %s/%s.ogg and .json (%.1f s)" % (os.path.relpath(out_dir, ROOT), item["name"], seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
