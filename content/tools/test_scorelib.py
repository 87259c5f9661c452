#!/usr/bin/env python3
"""Checks of the score reader against the game's rules (python3 content/tools/test_scorelib.py)."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scorelib as sl  # noqa: E402


def song(*scores, base_beats=0.5, instruments=None):
    chapter = {"id": 1, "baseBeats": base_beats, "bpm": 100, "scores": list(scores)}
    if instruments is not None:
        chapter["instruments"] = instruments
    return sl.load_song({"baseBpm": 100, "musics": [chapter]})


def pb(s, v):
    return [(round(n.time, 4), n.nid, round(n.duration, 4)) for n in s.playback(v)]


class FixStringTest(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("6<c1[K],e[L]>,g[L]", "6=c1:K$e:L,g:L"),
            ("c1[L],5<c1[L],e1[L]>", "c1:L,5=c1:L$e1:L"),
            ("(c1[L])", "c1:L"),
            ("5<a[L],b[L]>,5<a[L],b[L]>", "5=a:L$b:L,5=a:L$b:L"),
        ]
        for text, want in cases:
            self.assertEqual(sl.fix_string(text)[0], want, text)

    def test_group_at_start_is_reported(self):
        self.assertTrue(sl.fix_string("<c1[L]>")[1])


class NoteIdTest(unittest.TestCase):
    def test_ids(self):
        cases = [
            (sl.PIANO, "c1", 60), (sl.PIANO, "c", 48), (sl.PIANO, "c-1", 36), (sl.PIANO, "a-3", 21),
            (sl.PIANO, "c5", 108), (sl.PIANO, "#c5", 201), (sl.PIANO, "b-3", 23), (sl.PIANO, "c-3", 12),
            (sl.PIANO, "#e1", 201), (sl.PIANO, "C1", 201), (sl.BASS, "c1", 1060), (sl.BASS, "d-1", 201),
            (sl.BASS2, "b-2", 2035), (sl.DRUM, "f", 3065),
        ]
        for inst, name, want in cases:
            self.assertEqual(sl.note_id(inst, name), want, name)


class ConverterTest(unittest.TestCase):
    def test_sections_and_end_lines(self):
        s = song("c1:L,e1:L,g1:L;c2:K")
        self.assertEqual([(v.time, v.duration) for v in s.view], [(0, .5), (.5, .5), (1, .5), (1.5, 1)])
        self.assertEqual([v.end_line for v in s.view], [True, False, True, True])
        self.assertEqual(s.chapters[0].end, 5)

    def test_second_score_restarts_sections(self):
        s = song("c1:L,e1:L,g1:L;c2:K", "c:L;e:L")
        self.assertEqual(pb(s, s.view[3]), [(1.5, 72, 1.0), (1.5, 52, 0.5)])

    def test_chord(self):
        s = song("c1.e1.g1:L")
        self.assertEqual(pb(s, s.view[0]), [(0, 60, .5), (0, 64, .5), (0, 67, .5)])

    def test_trill(self):
        s = song("c1^d1:L,c1:L")
        self.assertEqual(pb(s, s.view[0]), [(0, 60, .1), (.1, 62, .1), (.2, 60, .1), (.3, 62, .1)])
        self.assertEqual(s.view[1].time, .5)

    def test_spread(self):
        s = song("c1@e1@g1:K")
        self.assertEqual([n.nid for n in s.playback(s.view[0])], [60, 64, 67])
        self.assertAlmostEqual(s.playback(s.view[0])[1].time, 1 / 3)
        s = song("c1@:K,d1:L")
        self.assertEqual(pb(s, s.view[0]), [(0, 60, .5)])

    def test_rest_tokens(self):
        s = song("c1:L,ST,d1:L")
        self.assertEqual(s.view[-1].time, 3.5)
        self.assertEqual(len(s.view), 2)  # the inner rest is removed
        s = song("c1:L,xyz,d1:L")
        self.assertEqual(s.view[-1].time, 1.0)

    def test_duet(self):
        s = song("c:L,c:L,c:L,c:L,5=c1:L$e1:M")
        duets = [v for v in s.view if v.nid == 202]
        self.assertEqual(len(duets), 2)
        self.assertEqual([(v.time, v.duration, v.duet) for v in duets], [(2.0, .5, 1), (2.0, .5, 1)])
        self.assertEqual(pb(s, duets[0]), [(2.0, 60, .5), (2.25, 64, .5)])
        self.assertEqual(s.conv.duets[4][1], [duets[1]])
        self.assertEqual(s.chapters[0].end, 5)

    def test_chord_group(self):
        s = song("6=c1:K$e:L,d1:L")
        self.assertEqual(pb(s, s.view[0]), [(0, 60, 1.0), (0, 52, .5)])
        self.assertEqual(s.view[1].time, 1.0)

    def test_chord_group_in_accompaniment_moves_one_unit(self):
        s = song("c1:L,d1:L,e1:L", "6=c:K$e:K,g:L")
        self.assertEqual([n.nid for n in s.playback(s.view[1])], [62, 55])

    def test_base_beats_double(self):
        s = song("c1:L,d1:L", base_beats=0.25)
        self.assertEqual([(v.time, v.duration) for v in s.view], [(0, 1.0), (1.0, 1.0)])

    def test_instruments_repeat(self):
        s = song("c1:L", "c1:L", "c1:L", instruments=["bass", "Piano"])
        self.assertEqual(s.chapters[0].instruments[:3], [sl.BASS, sl.PIANO, sl.BASS])

    def test_two_chapters(self):
        data = {"musics": [{"baseBeats": 0.5, "scores": ["c1:L,d1:LM"]},
                           {"baseBeats": 0.5, "scores": ["e1:L"]}]}
        s = sl.load_song(data)
        self.assertEqual(s.view[-1].time, 1.5)


class TileBuilderTest(unittest.TestCase):
    def test_long_and_dual(self):
        s = song("c1:L,d1:K,5=e1:L$g1:L")
        spt, tiles, problems = sl.build_tiles(s)
        self.assertEqual(spt, .5)
        self.assertEqual([(t.kind, t.sub) for t in tiles],
                         [("Normal", "Normal"), ("LongNote", "Normal"), ("Normal", "Dual"), ("Normal", "Dual")])
        self.assertEqual(tiles[3].delay, .25)

    def test_capped(self):
        s = song("c1.e1.g1.c2.e2:L,c1.e1.g1.c2:L")
        _, tiles, problems = sl.build_tiles(s, "Fur Elise")
        self.assertEqual(len(tiles), 1)
        self.assertTrue(problems)


class ShippedMelodyTest(unittest.TestCase):
    """The opening of songs whose melody is easy to get wrong, note by note (a duet gives its two
    notes in group order)."""

    ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    def opening(self, song_id, count):
        s = sl.read_song_file(os.path.join(self.ROOT, "songs", "%s.json" % song_id))
        return [v.pitch if v.nid == sl.DUET_VIEW_ID else v.nid for v in s.view[:count]]

    def test_openings(self):
        # MIDI keys: c1 = 60.
        cases = {
            # Brahms' Lullaby: E E G, E E G, E G C' B A A G.
            "100006": [64, 64, 67, 64, 64, 67, 64, 67, 72, 71, 69, 69, 67],
            # London Bridge: G A G F E F G, D E F, E F G.
            "200002": [67, 69, 67, 65, 64, 65, 67, 62, 64, 65, 64, 65, 67],
            # The Blue Danube: D D F# A A, A' A', F#' F#'.
            "100013": [62, 62, 66, 69, 69, 81, 81, 78, 78],
            # Morning Mood: G E D C D E, G E D C, D-E D-E, G E G A E A G E D C.
            "100014": [67, 64, 62, 60, 62, 64, 67, 64, 62, 60, 62, 62, 67, 64, 67, 69, 64, 69, 67, 64, 62, 60],
        }
        for song_id, want in cases.items():
            with self.subTest(song=song_id):
                self.assertEqual(self.opening(song_id, len(want)), want)

    def test_london_bridge_rhythm(self):
        # "Lon-don bridge is" takes a whole bar: G A G F on the four beats, not G then A-G together.
        s = sl.read_song_file(os.path.join(self.ROOT, "songs", "200002.json"))
        beat = s.view[1].time - s.view[0].time
        onsets = [round((v.time - s.view[0].time) / beat, 3) for v in s.view[:13]]
        self.assertEqual(onsets, [0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14])


if __name__ == "__main__":
    unittest.main()
