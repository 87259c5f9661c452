#!/usr/bin/env python3
"""Lint of the built-in song scores.

    python3 content/tools/lint_scores.py content/songs [--resources resources] [--summary] [--strict]

Reads every <id>.json score container in the folder (or the files given), runs the game's loader,
converter and tile builder on it (scorelib.py), and reports:
  errors   - note names of no table, notes of zero length, tokens of no known form, sections that do
             not end on a whole tile unit, accompaniment sections that run past the tile track's
             section or a different number of sections, duet groups without exactly two members,
             chord groups with fewer than two, group members without a length, tile notes shorter
             than one unit (they would shrink every tile), three tile notes at one time, notes
             before the first tile, silenced tiles of capped songs, broken containers;
  warnings - notes without a sound (below a-3), upper-case note names, rests inside a section of the
             tile track (their tile is dropped), ornaments or chords inside duet members (only their
             first note counts).
With --resources the catalogue "Database/music_json" is checked too: every built-in song that is no
music or MIDI song has a score here, names and ids are unique.
Exits 1 when there is an error (or, with --strict, a warning), else 0.
"""

import argparse
import json
import os
import re
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scorelib as sl  # noqa: E402

ALLOWED = re.compile(r"^[a-gA-G0-9#\-.:\[\]<>,;=$@~%^&IJKLMNRSTUVW ]*$")


class Report:
    def __init__(self):
        self.errors = 0
        self.warnings = 0

    def error(self, where, msg):
        self.errors += 1
        print("%s: error: %s" % (where, msg))

    def warn(self, where, msg):
        self.warnings += 1
        print("%s: warning: %s" % (where, msg))


def token_where(fname, chap, score, sec, tok_index, text):
    return "%s: chapter %d, score %d, section %d, token %d '%s'" % (
        fname, chap, score, sec + 1, tok_index + 1, text)


def check_names(report, where, text, instrument, in_group=False):
    """Checks the note names of one plain note token."""
    parts = sl.split_nonempty(text, ":")
    if ":" not in text or len(parts) != 2:
        return
    names_part = parts[0]
    for piece in re.split(r"[.^&@~%]", names_part):
        if piece == "":
            continue
        if piece != piece.lower():
            report.warn(where, "note name '%s' has upper-case letters" % piece)
        nid = sl.note_id(instrument, piece.lower())
        if nid == sl.UNKNOWN_ID:
            report.error(where, "note name '%s' is in no table of its instrument" % piece)
        elif nid < 21 and instrument in (sl.PIANO, sl.GUITAR):
            report.warn(where, "note '%s' has no sound (below a-3)" % piece)
        elif instrument in (sl.BASS, sl.BASS2, sl.DRUM):
            report.warn(where, "note '%s' of a bass or drum instrument has no sound" % piece)


def lint_song(path, report, name=None):
    fname = os.path.basename(path)
    try:
        with open(path, "r", encoding="utf-8") as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        report.error(fname, "cannot read the JSON: %s" % e)
        return None
    try:
        song = sl.load_song(data)
    except ValueError as e:
        report.error(fname, str(e))
        return None
    for c, chapter in enumerate(song.chapters):
        for k, raw in enumerate(chapter.raw_scores):
            bad = sorted(set(ch for ch in raw if not ALLOWED.match(ch)))
            if bad:
                report.error("%s: chapter %d, score %d" % (fname, c, k),
                             "characters outside the grammar: %s" % " ".join(repr(b) for b in bad))
            for p in chapter.fix_problems[k]:
                report.error("%s: chapter %d, score %d" % (fname, c, k), p)
            if raw.count("<") != raw.count(">"):
                report.error("%s: chapter %d, score %d" % (fname, c, k), "unbalanced '<' and '>'")
        view_sections = {}
        counts = {}
        for sec in chapter.sections:
            counts[sec.score] = counts.get(sec.score, 0) + 1
            where_sec = "%s: chapter %d, score %d, section %d" % (fname, c, sec.score, sec.index + 1)
            length = sec.end - sec.start
            if length.denominator != 1:
                report.error(where_sec, "the section is %s units long: it does not end on a whole unit"
                             % float(length))
            if sec.score == 0:
                view_sections[sec.index] = length
            elif sec.index in view_sections and length > view_sections[sec.index]:
                report.error(where_sec, "the section is %s units long, longer than the tile track's %s"
                             % (float(length), float(view_sections[sec.index])))
            elif sec.index not in view_sections:
                report.error(where_sec, "the tile track has no such section")
            instrument = chapter.instruments[sec.score]
            last = len(sec.tokens) - 1
            for i, tok in enumerate(sec.tokens):
                where = token_where(fname, c, sec.score, sec.index, i, tok.text)
                if tok.kind == "unknown":
                    report.error(where, "token of no known form (no length key)")
                    continue
                if tok.kind in ("duet", "chordgroup", "silentgroup"):
                    members = tok.members
                    if tok.kind == "duet" and len(members) != 2:
                        report.error(where, "a duet group needs exactly two members, it has %d"
                                     % len(members))
                    if tok.kind == "chordgroup" and len(members) < 2:
                        report.error(where, "a chord group needs at least two members, it has %d"
                                     % len(members))
                    for mtext, info in members:
                        if info is None or info.kind == "rest":
                            report.error(where, "group member '%s' is no note with a length" % mtext)
                            continue
                        if info.height == 0:
                            report.error(where, "group member '%s' has zero length" % mtext)
                        check_names(report, where, mtext, instrument)
                        if tok.kind == "duet" and len(info.slots) > 1:
                            report.warn(where, "duet member '%s' has more than one note; only the "
                                        "first counts" % mtext)
                    if tok.kind == "duet" and sec.score != 0:
                        report.warn(where, "a duet group in an accompaniment track makes nothing")
                    continue
                info = tok.info
                if info.kind != "rest":
                    if info.height == 0:
                        report.error(where, "note of zero length")
                    check_names(report, where, tok.text, instrument)
                elif sec.score == 0 and 0 < i < last:
                    report.warn(where, "a rest inside a section of the tile track drops its tile")
        for k in range(1, len(chapter.scores)):
            if counts.get(k, 0) != counts.get(0, 0):
                report.error("%s: chapter %d, score %d" % (fname, c, k),
                             "%d sections, the tile track has %d" % (counts.get(k, 0), counts.get(0, 0)))
    for note in song.conv.dropped:
        if note.nid != sl.REST_ID:
            report.error(fname, "a note at %.3f s comes before the first tile note and is dropped"
                         % note.time)
    if not song.view:
        report.error(fname, "the score makes no tile")
        return song
    for v in song.view:
        if v.duration < 0.5:
            c, k, j, i = v.source
            report.error("%s: chapter %d, score 0, section %d, token %d" % (fname, c, j + 1, i + 1),
                         "a tile note of %.3f s (under one unit) would make every other tile a long "
                         "tile" % v.duration)
    spt, tiles, problems = sl.build_tiles(song, name or "")
    for p in problems:
        report.error(fname, p)
    if not tiles:
        report.error(fname, "the tile builder makes no tile")
    song.tiles = tiles
    song.spt = spt
    return song


def kinds_of(song):
    kinds = set()
    for chapter in song.chapters:
        if chapter.coff == 2:
            kinds.add("double-lengths")
        for sec in chapter.sections:
            for tok in sec.tokens:
                if tok.kind == "rest":
                    kinds.add("rest")
                elif tok.kind in ("duet", "chordgroup", "silentgroup"):
                    kinds.add(tok.kind)
                    for _, info in tok.members:
                        if info is not None and info.kind in ("trill", "run", "spread"):
                            kinds.add(info.kind)
                elif tok.info is not None:
                    if tok.info.kind == "chord" and len(tok.info.slots) > 1:
                        kinds.add("chord")
                    elif tok.info.kind != "chord":
                        kinds.add(tok.info.kind)
                    if sec.score == 0 and tok.info.height > 1:
                        kinds.add("long")
    if len(song.chapters) > 1:
        kinds.add("chapters")
    return sorted(kinds)


def lint_catalogue(resources, songs_dir, report):
    path = os.path.join(resources, "Database", "music_json.json")
    where = "Database/music_json"
    try:
        with open(path, "r", encoding="utf-8") as f:
            catalogue = json.load(f)
    except (OSError, ValueError) as e:
        report.error(where, "cannot read: %s" % e)
        return {}
    songs = catalogue.get("listAllSongs")
    if not isinstance(songs, list) or not songs:
        report.error(where, 'no "listAllSongs"')
        return {}
    names = {}
    ids = set()
    for s in songs:
        sid, name = s.get("ID"), s.get("Name")
        if sid in ids:
            report.error(where, "id %s twice" % sid)
        ids.add(sid)
        if name in names.values():
            report.error(where, "name '%s' twice" % name)
        names[sid] = name
        tps = s.get("TilePerSecond")
        if not (isinstance(tps, list) and len(tps) == 7 and all(isinstance(v, (int, float)) for v in tps)):
            report.error(where, "song %s: TilePerSecond must be 7 numbers" % sid)
        elif any(tps[i] > tps[i + 1] for i in range(6)) or tps[0] <= 0:
            report.error(where, "song %s: TilePerSecond must be positive and not falling" % sid)
        if s.get("IsMusic"):
            continue
        if s.get("IsMidi"):
            midi = os.path.join(resources, "Songs", "%s.txt" % name)
            if not s.get("IsDownloadedSong") and not os.path.exists(midi):
                report.error(where, "built-in MIDI song '%s' has no file Songs/%s.txt" % (name, name))
            continue
        if not os.path.exists(os.path.join(songs_dir, "%s.json" % sid)):
            report.error(where, "built-in song %s '%s' has no score in %s" % (sid, name, songs_dir))
    for required in (100001, 300009, 300003, 300028):
        if required not in ids:
            report.error(where, "song %d is missing" % required)
    return names


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="+", help="score folders or files")
    ap.add_argument("--resources", help="the resources folder, to check the catalogue as well")
    ap.add_argument("--summary", action="store_true", help="print a line per song")
    ap.add_argument("--strict", action="store_true", help="warnings fail too")
    args = ap.parse_args(argv)

    files = []
    for p in args.paths:
        if os.path.isdir(p):
            files += [os.path.join(p, f) for f in sorted(os.listdir(p)) if f.endswith(".json")]
        else:
            files.append(p)
    report = Report()
    names = {}
    if args.resources:
        folder = next((p for p in args.paths if os.path.isdir(p)), os.path.dirname(files[0]) if files else ".")
        names = lint_catalogue(args.resources, folder, report)
    if not files:
        report.error("lint", "no score files found")
    for path in files:
        stem = os.path.splitext(os.path.basename(path))[0]
        if args.resources and not stem.isdigit():
            report.error(os.path.basename(path), "a score file is named by its song id")
        name = names.get(int(stem)) if stem.isdigit() else None
        if args.resources and stem.isdigit() and int(stem) not in names:
            report.warn(os.path.basename(path), "the catalogue has no song with this id")
        song = lint_song(path, report, name)
        if args.summary and song is not None and getattr(song, "tiles", None) is not None:
            units = song.chapters[-1].end
            seconds = units * sl.SECONDS_PER_UNIT
            longs = sum(1 for t in song.tiles if t.kind == "LongNote")
            duals = sum(1 for t in song.tiles if t.sub == "Dual")
            print("%s %-34s tiles %4d (long %3d, dual %3d)  units %4d  %5.1f s at 0.5 s/unit  kinds: %s"
                  % (stem, (name or "")[:34], len(song.tiles), longs, duals, units, seconds,
                     ", ".join(kinds_of(song))))
    print("%d file(s), %d error(s), %d warning(s)" % (len(files), report.errors, report.warnings))
    if report.errors or (args.strict and report.warnings):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
