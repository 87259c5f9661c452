#!/usr/bin/env python3
"""Makes the game's MIDI songs from our own score arrangements.

    python3 content/tools/score_to_midi.py           write every MIDI song listed in content/tools/midi_songs.json
    python3 content/tools/score_to_midi.py --check   exit 1 when a committed file differs from a fresh build

Each source is a score container (the built-in score format) in content/midi/<name>.json.  The score is
read exactly as the game reads a built-in score (scorelib.py); the MIDI file then holds, in format 1:
  track 0  every note that sounds (all score tracks merged),
  track 1  the tile notes (one note per tile: the view track; both notes of a duet at one time),
at 120 quarter notes a minute with 480 ticks a quarter, so that one score unit is half a second.
The game's MIDI tile builder sounds the two notes of a duet from the tile track (each tile of the
pair strikes its partner's tile note), so those two notes are left out of track 0: every note
sounds once.  The second note of a duet is written first in track 1, so that the first press
strikes the first note.
Note-offs are real note-off events (never a note-on of velocity 0).  Standard library only.
"""

import argparse
import json
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scorelib as sl  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TICKS_PER_QUARTER = 480
MICROS_PER_QUARTER = 500000          # 120 quarters a minute: a quarter (one score unit) is 0.5 s
TICKS_PER_SECOND = TICKS_PER_QUARTER * 1000000 // MICROS_PER_QUARTER


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def ticks(seconds):
    return int(round(seconds * TICKS_PER_SECOND))


def clean(notes):
    """(start, end, key, velocity, rank) tuples without doubled or overlapping notes of one key.
    Of notes at one tick, a lower rank is written first."""
    by_key = {}
    for start, end, key, vel, rank in sorted(notes):
        if end <= start:
            continue
        lst = by_key.setdefault(key, [])
        if lst and lst[-1][0] == start:
            if end > lst[-1][1]:
                lst[-1] = (start, end, key, max(vel, lst[-1][3]), lst[-1][4])
            continue
        if lst and lst[-1][1] > start:
            lst[-1] = (lst[-1][0], start, key, lst[-1][3], lst[-1][4])
        lst.append((start, end, key, vel, rank))
    out = [n for lst in by_key.values() for n in lst if n[1] > n[0]]
    return sorted(out)


def track_chunk(name, notes, channel, with_tempo):
    events = []  # (tick, order, rank, bytes)
    if with_tempo:
        events.append((0, 0, 0, b"\xff\x51\x03" + MICROS_PER_QUARTER.to_bytes(3, "big")))
        events.append((0, 0, 0, b"\xff\x58\x04\x04\x02\x18\x08"))
    events.append((0, 0, 0, b"\xff\x03" + vlq(len(name)) + name.encode("ascii")))
    events.append((0, 0, 0, bytes([0xC0 | channel, 0])))
    for start, end, key, vel, rank in notes:
        events.append((start, 2, rank, bytes([0x90 | channel, key, vel])))
        events.append((end, 1, rank, bytes([0x80 | channel, key, 64])))
    events.sort(key=lambda e: (e[0], e[1], e[2], e[3]))
    data = bytearray()
    now = 0
    for tick, _, _, ev in events:
        data += vlq(tick - now) + ev
        now = tick
    data += b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def song_to_midi(song):
    # The duets: their tile keys by start time, in the order of the group.
    duets = {}
    for v in song.view:
        if v.nid == sl.DUET_VIEW_ID and v.pitch in sl.SOUNDING_IDS:
            duets.setdefault(v.time, []).append((v.pitch, v.duration))
    sounding = []
    melody = set()
    for v in song.view:
        pair = duets.get(v.time, []) if v.nid == sl.DUET_VIEW_ID else []
        for n in song.playback(v):
            if n.nid not in sl.SOUNDING_IDS:
                continue
            # the duet's own notes come from the tile track
            if any(n.nid == key and v.time <= n.time < v.time + length for key, length in pair):
                continue
            sounding.append((ticks(n.time), ticks(n.time + n.duration), n.nid, 96, 0))
    tiles = []
    for v in song.view:
        key = v.pitch if v.nid == sl.DUET_VIEW_ID else v.nid
        if key not in sl.SOUNDING_IDS:
            continue
        rank = 0
        if v.nid == sl.DUET_VIEW_ID:
            keys = [k for k, _ in duets.get(v.time, [])]
            rank = len(keys) - 1 - keys.index(key)
        tiles.append((ticks(v.time), ticks(v.time + v.duration), key, 100, rank))
        melody.add((ticks(v.time), key))
    # the tile notes sound a little louder than the accompaniment
    sounding = [(s, e, k, 110 if (s, k) in melody else vel, r) for s, e, k, vel, r in sounding]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 2, TICKS_PER_QUARTER)
    return header + track_chunk("Notes", clean(sounding), 0, True) + track_chunk("Tiles", clean(tiles), 1, False)


def build_all():
    """Returns {output path: bytes} for every MIDI song of the manifest."""
    src = os.path.join(ROOT, "content", "midi")
    with open(os.path.join(ROOT, "content", "tools", "midi_songs.json"), "r", encoding="utf-8") as f:
        manifest = json.load(f)
    out = {}
    for item in manifest["songs"]:
        song = sl.read_song_file(os.path.join(src, item["source"]))
        data = song_to_midi(song)
        for folder in item["outputs"]:
            out[os.path.join(ROOT, folder, item["name"] + ".txt")] = data
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    args = ap.parse_args(argv)
    built = build_all()
    bad = 0
    for path, data in sorted(built.items()):
        rel = os.path.relpath(path, ROOT)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                bad += 1
                print("%s: differs from a fresh build (run content/tools/score_to_midi.py)" % rel)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("wrote %s (%d bytes)" % (rel, len(data)))
    if args.check:
        print("%d MIDI file(s) checked, %d differ" % (len(built), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
