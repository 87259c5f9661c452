"""Reading of the built-in score format, as the game's loader and converter do it.

The functions here follow the game's own rules step by step (text pre-pass, tokens, length tables,
groups, ornaments, attaching accompaniment notes to the tile notes, and the tile builder), so that the
lint can tell what a score will do in the game, and the MIDI and audio tools can render exactly the
notes the game would play.  Standard library only.
"""

import json
import math
import re
from fractions import Fraction

# Length tables, each in its search order: the first key found anywhere in the token wins.
NOTE_LENGTHS = [
    ("I", 8), ("JJ", 8), ("JKL", 7), ("JK", 6), ("JL", 5), ("JM", 4.5), ("J", 4), ("KLM", 3.5),
    ("KL", 3), ("KM", 2.5), ("K", 2), ("LM", 1.5), ("L", 1), ("M", 0.5), ("N", 0.25),
]
REST_LENGTHS = [
    ("R", 8), ("UTS", 7), ("ST", 6), ("TS", 6), ("SU", 5), ("US", 5), ("SV", 4.5), ("S", 4),
    ("TUV", 3.5), ("UT", 3), ("TU", 3), ("TV", 2.5), ("T", 2), ("UV", 1.5), ("U", 1), ("V", 0.5),
    ("W", 0.25),
]

PIANO, GUITAR, BASS, BASS2, DRUM = 0, 1, 2, 3, 4
INSTRUMENT_NAMES = {"piano": PIANO, "bass": BASS, "bass2": BASS2, "guitar": GUITAR}

REST_ID, UNKNOWN_ID, DUET_VIEW_ID = 200, 201, 202
SOUNDING_IDS = range(21, 109)

DRUM_IDS = {
    "e-2": 3028, "f-2": 3029, "b-2": 3035, "c-1": 3036, "#c-1": 3037, "d-1": 3038, "f-1": 3041,
    "g-1": 3043, "#g-1": 3044, "a-1": 3045, "a": 3057, "b": 3059, "c1": 3060, "#c1": 3061,
    "d1": 3062, "#d1": 3063, "e1": 3064, "f": 3065, "g": 3067, "#a1": 3070,
}
STEPS = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
NAME_RE = re.compile(r"^(#?)([cdefgab])(-?\d+)?$")
ID_RANGES = {PIANO: (12, 108), GUITAR: (12, 108), BASS: (1040, 1075), BASS2: (2035, 2075)}
ID_BASE = {PIANO: 0, GUITAR: 0, BASS: 1000, BASS2: 2000}

# Songs whose over-full tiles the tile builder silences.
CAPPED_SONGS = ("Turkish March", "Korobeiniki", "Fur Elise", "Christmas Zoo")

SECONDS_PER_UNIT = 0.5


def instrument_type(name):
    return INSTRUMENT_NAMES.get(str(name).lower(), PIANO)


def note_id(instrument, name):
    """Id of a (lower-cased) note name for an instrument; 201 when the instrument has no such name."""
    if instrument == DRUM:
        return DRUM_IDS.get(name, UNKNOWN_ID)
    m = NAME_RE.match(name)
    if not m:
        return UNKNOWN_ID
    sharp, letter, octave = m.group(1), m.group(2), m.group(3)
    if sharp and letter in "eb":
        return UNKNOWN_ID
    octave = int(octave) if octave else 0
    nid = ID_BASE[instrument] + 12 * (octave + 4) + STEPS[letter] + (1 if sharp else 0)
    lo, hi = ID_RANGES[instrument]
    return nid if lo <= nid <= hi else UNKNOWN_ID


def split_nonempty(text, sep):
    return [p for p in text.split(sep) if p != ""]


class FixStringError(Exception):
    pass


def fix_string(text):
    """The loader's text pre-pass. Returns (text, problems)."""
    problems = []
    text = text.replace("[", ":").replace("]", "")
    text = text.replace("(", "").replace(")", "")
    for _ in range(101):
        lt = text.find("<")
        gt = text.find(">")
        if lt < 0 or gt <= lt:
            return text, problems
        if lt == 0:
            problems.append("a group '<' stands at the very start of the score, with no prefix before it")
            return text, problems
        piece = text[lt - 1:gt + 1]
        rewritten = piece.replace("<", "=").replace(">", "").replace(",", "$")
        text = text.replace(piece, rewritten)
    problems.append("more than 101 group rewrites (error Fix String)")
    return text, problems


def find_length(token, table):
    for key, value in table:
        if key in token:
            return value
    return None


class NoteInfo:
    def __init__(self, slots, height, continuous, kind):
        self.slots = slots          # list of note ids (the parser puts one id in a slot)
        self.height = height        # in tile units, already times coff
        self.continuous = continuous
        self.kind = kind            # chord, trill, run, spread, rest


def note_info(instrument, token, coff):
    """Parse one plain token. Returns NoteInfo or None (no note at all)."""
    parts = split_nonempty(token, ":")
    if ":" in token and len(parts) == 2:
        notes = parts[0]
        value = find_length(token, NOTE_LENGTHS)
        if value is None:
            value = 0

        def names_to_ids(piece):
            return [note_id(instrument, n.lower()) for n in split_nonempty(piece, ".")]

        if "^" in notes or "&" in notes:
            pieces = split_nonempty(notes.replace("&", "^"), "^")
            slots = []
            for _ in range(int(value + 1)):
                for piece in pieces:
                    slots.extend(names_to_ids(piece))
            slots.append(REST_ID)
            return NoteInfo(slots, value * coff, True, "trill")
        if "@" in notes:
            n = int(value * coff)
            pieces = split_nonempty(notes, "@")
            slots = []
            if len(pieces) < n:
                for i in range(n):
                    if i < len(pieces):
                        slots.extend(names_to_ids(pieces[i]))
                    else:
                        slots.append(REST_ID)
            else:
                for piece in pieces:
                    slots.extend(names_to_ids(piece))
            return NoteInfo(slots, value * coff, True, "spread")
        if "~" in notes or "%" in notes:
            marker = "~" if "~" in notes else "%"
            slots = []
            for piece in split_nonempty(notes, marker):
                slots.extend(names_to_ids(piece))
            slots.append(REST_ID)
            return NoteInfo(slots, value * coff, True, "run")
        return NoteInfo(names_to_ids(notes), value * coff, False, "chord")
    value = find_length(token, REST_LENGTHS)
    if value is None:
        return None
    return NoteInfo([REST_ID], value * coff, False, "rest")


class Note:
    __slots__ = ("time", "nid", "duration", "index", "volume", "duet", "end_line", "source", "pitch")

    def __init__(self, time, nid, duration, index, volume=1.0):
        self.time = time
        self.nid = nid
        self.duration = duration
        self.index = index
        self.volume = volume
        self.duet = 0
        self.end_line = False
        self.source = None
        self.pitch = nid

    def __repr__(self):
        return "Note(t=%g id=%d d=%g)" % (self.time, self.nid, self.duration)


class Converter:
    """The accumulator of one song (view notes, their playback lists, duet slots)."""

    def __init__(self, seconds_per_unit=SECONDS_PER_UNIT):
        self.view = []
        self.play = {}      # id(view note) -> list of notes
        self.duets = {}     # tile position -> [note1 list, note2 list]
        self.tpt = seconds_per_unit
        self.dropped = []   # notes that found no view note

    def add_note(self, key, note):
        lst = self.play.setdefault(id(key), [])
        if note.nid != REST_ID:
            lst.append(note)

    def add_sub(self, note):
        view = self.view
        last = len(view) - 1
        for i, v in enumerate(view):
            if i < last:
                if v.time == note.time or v.time < note.time < view[i + 1].time:
                    self.add_note(v, note)
                    return
            elif v.time <= note.time:
                self.add_note(v, note)
                return
        self.dropped.append(note)

    def duet_cache(self, location, index, lst):
        slot = self.duets.setdefault(location, [None, None])
        slot[0 if index == 0 else 1] = lst

    def playback(self, view_note):
        return self.play.get(id(view_note))


class Token:
    """What the converter made of one token (for the lint's checks and summaries)."""

    def __init__(self, text, start, end, kind, info=None, members=None, problem=None):
        self.text = text
        self.start = start
        self.end = end
        self.kind = kind            # note kinds, 'rest', 'duet', 'chordgroup', 'silentgroup', 'unknown'
        self.info = info
        self.members = members or []
        self.problem = problem


def convert_token(conv, text, instrument, x, coff, is_view, end_line, source):
    """One token at position x (a Fraction). Returns (next x, Token)."""
    t = float(x) * conv.tpt
    p = int(x)
    parts = split_nonempty(text, "=")
    if "=" in text and len(parts) == 2:
        prefix, body = parts
        members = [(m, note_info(instrument, m, coff)) for m in split_nonempty(body, "$")]
        if "5" in prefix:
            kind = "duet"
            result = x
            if is_view:
                first_view = None
                last_h = None
                for l, (mtext, info) in enumerate(members):
                    if info is None:
                        continue
                    nid = info.slots[0]
                    h = info.height
                    pnote = Note(t, nid, (1 if h < 0.51 else h) * conv.tpt, p)
                    vnote = Note(t, nid, max(h, 1) * conv.tpt, p)
                    vnote.nid = DUET_VIEW_ID
                    vnote.duet = 1
                    vnote.end_line = end_line
                    vnote.source = source
                    conv.view.append(vnote)
                    if l == 0 or first_view is None:
                        conv.add_note(vnote, pnote)
                        first_view = vnote
                    else:
                        pnote.time += h * l * 0.5
                        conv.add_note(first_view, pnote)
                        conv.add_note(vnote, vnote)
                    conv.duet_cache(p, l, conv.playback(vnote))
                    last_h = h
                result = x + Fraction(max(last_h, 1)) if last_h is not None else x
            else:
                result = x + 1
        elif "6" in prefix:
            kind = "chordgroup"
            view_made = None
            group_len = None
            for mtext, info in members:
                if info is None:
                    continue
                d = info.height * conv.tpt
                slots = list(info.slots)
                if is_view and view_made is None:
                    vnote = Note(t, slots[0], d, p)
                    vnote.end_line = end_line
                    vnote.source = source
                    conv.view.append(vnote)
                    view_made = vnote
                    group_len = info.height
                    if not info.continuous:
                        conv.add_note(vnote, vnote)
                        slots = slots[1:]
                        _attach_chord(conv, slots, t, d, p)
                    else:
                        _attach_run(conv, info, t, d, p)
                    continue
                if info.continuous:
                    _attach_run(conv, info, t, d, p)
                else:
                    _attach_chord(conv, slots, t, d, p)
            result = x + Fraction(group_len) if view_made is not None else x + 1
        else:
            kind = "silentgroup"
            result = x
        if result == x:
            result = x + 1
        return result, Token(text, x, result, kind, members=members)

    info = note_info(instrument, text, coff)
    if info is None:
        return x + 1, Token(text, x, x + 1, "unknown")
    d = info.height * conv.tpt
    slots = list(info.slots)
    if is_view:
        vnote = Note(t, slots[0], d, p)
        vnote.end_line = end_line
        vnote.source = source
        conv.view.append(vnote)
        if not info.continuous:
            conv.add_note(vnote, vnote)
            slots = slots[1:]
    if info.continuous:
        _attach_run(conv, info, t, d, p)
    else:
        _attach_chord(conv, slots, t, d, p)
    result = x + Fraction(info.height)
    if result == x:
        result = x + 1
    return result, Token(text, x, result, info.kind, info=info)


def _attach_chord(conv, ids, t, d, p):
    for nid in ids:
        conv.add_sub(Note(t, nid, d * 2.5 if nid >= 3001 else d, p))


def _attach_run(conv, info, t, d, p):
    count = len(info.slots)
    for s, nid in enumerate(info.slots):
        conv.add_sub(Note(t + d * s / count, nid, d / count, int(p + 480 * info.height * s / count)))


class Section:
    def __init__(self, score, index, start, end, tokens):
        self.score = score
        self.index = index
        self.start = start
        self.end = end
        self.tokens = tokens


def convert_chapter(conv, scores, instruments, coff, start_index, chapter_no=0):
    """Converts one chapter. Returns (next start, list of Section)."""
    starts = {}
    result = start_index
    sections = []
    for k, raw in enumerate(scores):
        x = Fraction(start_index)
        instrument = instruments[k] if k < len(instruments) else PIANO
        for j, sec in enumerate(split_nonempty(raw, ";")):
            if j not in starts:
                starts[j] = math.ceil(x)
            else:
                x = Fraction(starts[j])
            sec_start = x
            toks = split_nonempty(sec, ",")
            made = []
            for i, tok in enumerate(toks):
                x, token = convert_token(conv, tok, instrument, x, coff, k == 0,
                                         i == 0 or i == len(toks) - 1, (chapter_no, k, j, i))
                made.append(token)
            sections.append(Section(k, j, sec_start, x, made))
            if k == 0:
                result = math.ceil(x)
    return result, sections


class Chapter:
    def __init__(self, raw_scores, fixed_scores, names, instruments, coff, bpm, base_beats, sections,
                 start, end, fix_problems):
        self.raw_scores = raw_scores
        self.scores = fixed_scores
        self.instrument_names = names
        self.instruments = instruments
        self.coff = coff
        self.bpm = bpm
        self.base_beats = base_beats
        self.sections = sections
        self.start = start
        self.end = end
        self.fix_problems = fix_problems


class Song:
    def __init__(self, data, chapters, conv, view):
        self.data = data
        self.chapters = chapters
        self.conv = conv
        self.view = view            # view notes after the loader's removal step

    def playback(self, v):
        return self.conv.playback(v) or []


def load_song(data):
    """Runs the loader on a parsed score container. Raises ValueError on a broken container."""
    if not isinstance(data, dict):
        raise ValueError("the score file is not a JSON object")
    musics = data.get("musics")
    if not isinstance(musics, list) or not musics:
        raise ValueError('"musics" is missing or empty')
    conv = Converter()
    chapters = []
    position = 0
    for c, chapter in enumerate(musics):
        if not isinstance(chapter, dict):
            raise ValueError("chapter %d is not an object" % c)
        scores = chapter.get("scores")
        if not isinstance(scores, list) or not scores or not all(isinstance(s, str) for s in scores):
            raise ValueError('chapter %d: "scores" must be a non-empty array of texts' % c)
        names = chapter.get("instruments")
        if names is None:
            names = ["piano"] * len(scores)
        if not isinstance(names, list) or not names or not all(isinstance(n, str) for n in names):
            raise ValueError('chapter %d: "instruments" must be a non-empty array of texts' % c)
        base_beats = chapter.get("baseBeats", 0)
        if not isinstance(base_beats, (int, float)) or isinstance(base_beats, bool):
            raise ValueError('chapter %d: "baseBeats" must be a number' % c)
        bpm = chapter.get("bpm", 0)
        if not isinstance(bpm, int) or isinstance(bpm, bool):
            raise ValueError('chapter %d: "bpm" must be an integer' % c)
        coff = 2 if base_beats < 0.5 else 1
        # Score k plays entry k of the chapter's list repeated once per score.
        repeated = [instrument_type(n) for _ in scores for n in names]
        fixed = []
        problems = []
        for s in scores:
            text, probs = fix_string(s)
            fixed.append(text)
            problems.append(probs)
        start = position
        position, sections = convert_chapter(conv, fixed, repeated, coff, position, c)
        chapters.append(Chapter(scores, fixed, names, repeated, coff, bpm, base_beats, sections,
                                start, position, problems))
    view = list(conv.view)
    for i in range(len(view) - 1, -1, -1):
        v = view[i]
        pb = conv.playback(v)
        if v.duration == 0 or (not v.end_line and (not pb or all(n.nid == REST_ID for n in pb))):
            del view[i]
    return Song(data, chapters, conv, view)


class Tile:
    def __init__(self, start, duration, kind, sub, notes, delay, duet):
        self.start = start
        self.duration = duration
        self.kind = kind        # 'Normal' or 'LongNote'
        self.sub = sub          # 'Normal' or 'Dual'
        self.notes = notes
        self.delay = delay
        self.duet = duet


def build_tiles(song, name=""):
    """The score tile builder. Returns (seconds per tile, tiles, problems)."""
    problems = []
    capped = name in CAPPED_SONGS
    track = sorted(song.view, key=lambda n: n.time)
    spt = 0.5
    for v in track:
        spt = min(spt, v.duration)
    tiles = []
    s = 0
    while s < len(track):
        e = s
        while e + 1 < len(track) and track[e + 1].time == track[s].time:
            e += 1
        k = track[s]
        b = e - s
        if b >= 2:
            problems.append("%d tile notes start together at %.3f s: the tile builder makes no tile"
                            % (b + 1, k.time))
        for i in range(s, e + 1):
            if b >= 2:
                continue
            notes = list(song.playback(k))
            kind = "LongNote" if k.duration > spt else "Normal"
            delay = k.duration * 0.5 if (b == 1 and i % 2 == 1) else 0.0
            if capped:
                if kind == "Normal" and len(notes) >= 5:
                    problems.append("capped song: the tile at %.3f s has %d notes and is silenced"
                                    % (k.time, len(notes)))
                    notes = []
                elif kind == "LongNote" and ((k.duration == 1.0 and len(notes) > 6)
                                             or (k.duration == 2.0 and len(notes) >= 15)):
                    problems.append("capped song: the long tile at %.3f s has %d notes and is silenced"
                                    % (k.time, len(notes)))
                    notes = []
            if notes:
                tiles.append(Tile(k.time, k.duration, kind, "Dual" if b == 1 else "Normal", notes,
                                  delay, k.duet))
        s = e + 1
    return spt, tiles, problems


def sounding_notes(song):
    """Every note that sounds when the song is played once with all tiles tapped on time."""
    seen = set()
    out = []
    for v in song.view:
        for n in song.playback(v):
            if id(n) in seen or n.nid not in SOUNDING_IDS:
                continue
            seen.add(id(n))
            out.append(n)
    out.sort(key=lambda n: (n.time, n.nid))
    return out


def read_song_file(path):
    with open(path, "r", encoding="utf-8") as f:
        return load_song(json.load(f))
