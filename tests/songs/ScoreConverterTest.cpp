/*
 * Follows a text score on its way to timed notes. Note names become ids per instrument,
 * FixScoreString rewrites brackets and groups into the token form, and TBTrackData turns tokens
 * into view notes in TBConvertData, each with a list of playback notes. The first score of a track
 * creates the view notes; later scores only add sounds to them. Positions are counted in units of
 * L, and the fixture sets one unit to 0.5 s.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../platform/engine/EngineTestSupport.h"
#include "platform/engine/Log.h"
#include "songs/NoteNames.h"
#include "songs/ScoreConverter.h"
#include "songs/ScorePrepass.h"

using namespace Velmoor::Tambrel;

TEST(SongsNoteIds, NamesToIdsPerInstrument) {
    struct Case { InstrumentType inst; const char* name; int id; };
    // 201 stands for a name that can't be read or that the instrument lacks. A bare letter counts
    // from 48, the digit 1 from 60, and -1 from 36. Bass adds 1000 and Bass2 2000, so e-1 on Bass
    // is 1040, while d-1 is refused there. Sharps of e and b, capitals and trailing characters are
    // refused as well.
    Case cases[] = {
        {InstrumentType::Piano, "c1", 60}, {InstrumentType::Piano, "c", 48}, {InstrumentType::Piano, "c-1", 36},
        {InstrumentType::Piano, "a-3", 21}, {InstrumentType::Piano, "c5", 108}, {InstrumentType::Piano, "#c5", 201},
        {InstrumentType::Piano, "b-3", 23}, {InstrumentType::Piano, "c-3", 12}, {InstrumentType::Piano, "#f-1", 42},
        {InstrumentType::Piano, "#e1", 201}, {InstrumentType::Piano, "#b", 201}, {InstrumentType::Piano, "C1", 201},
        {InstrumentType::Piano, "c1x", 201}, {InstrumentType::Piano, "", 201}, {InstrumentType::Piano, "#", 201},
        {InstrumentType::Piano, "c-", 201}, {InstrumentType::Piano, "c99999999999", 201},
        {InstrumentType::Guitar, "a", 57}, {InstrumentType::Bass, "c1", 1060}, {InstrumentType::Bass, "d-1", 201},
        {InstrumentType::Bass, "e-1", 1040}, {InstrumentType::Bass, "#d2", 1075}, {InstrumentType::Bass2, "b-2", 2035},
        {InstrumentType::Drum, "f", 3065}, {InstrumentType::Drum, "c", 201},
    };
    for (auto& c : cases) EXPECT_EQ(ConvertStringToNoteId(c.inst, c.name), c.id) << c.name;
}

TEST(SongsNoteIds, NameLists) {
    ASSERT_EQ(PianoNotesName::ListName.size(), 88u);
    for (auto& n : PianoNotesName::ListName) {
        int id = ConvertStringToNoteId(InstrumentType::Piano, n);
        EXPECT_GE(id, 21) << n;
        EXPECT_LE(id, 108) << n;
    }
    ASSERT_EQ(MidiNotesName::listNoteName.size(), 188u);
    EXPECT_EQ(MidiNotesName::listNoteName.front(), "100");
    EXPECT_EQ(MidiNotesName::listNoteName.back(), "99");
}

TEST(SongsPrepass, RewritesNotesAndGroups) {
    // A length in brackets becomes a suffix after a colon, and a group in angle brackets becomes
    // number, equals sign and members joined by "$". Commas then separate only whole tokens. An
    // unclosed group is left as it stands.
    struct Case { const char* in; const char* out; };
    Case cases[] = {
        {"6<c1[K],e[L]>,g[L]", "6=c1:K$e:L,g:L"},
        {"5<c1[L],e1[L]>", "5=c1:L$e1:L"},
        {"(c1[L]),d1[M]", "c1:L,d1:M"},
        {"a[L],5<c[L],d[L]>,b[L],5<c[L],d[L]>", "a:L,5=c:L$d:L,b:L,5=c:L$d:L"},
        {"<c[L],d[L]>,e[L]", "_=c:L$d:L,e:L"},  // a group at the very start reads as silent
        {"c[L]>,<d", "c:L>,<d"},
    };
    for (auto& c : cases) EXPECT_EQ(FixScoreString(c.in), c.out) << c.in;
}

TEST(SongsPrepass, TooManyGroupsStopsWithAnError) {
    std::string s;
    // The index makes all 110 groups different. The call has to return and leave its message in
    // the log; the text it gives back is not checked.
    for (int i = 0; i < 110; ++i) s += "5<n" + std::to_string(i) + "[L],d[L]>,";
    eng::LogCapture log;
    FixScoreString(s);
    EXPECT_TRUE(log.Contains("error Fix String"));
}

TEST(SongsPrepass, InstrumentNames) {
    EXPECT_EQ(InstrumentFromName("Bass"), InstrumentType::Bass);
    EXPECT_EQ(InstrumentFromName("BASS2"), InstrumentType::Bass2);
    EXPECT_EQ(InstrumentFromName("guitar"), InstrumentType::Guitar);
    // Case is ignored, but a name that is not recognised falls back to Piano, and "drum" is one of
    // these. A drum track therefore has to be set by its enum value, as AccompanimentDurations
    // does.
    EXPECT_EQ(InstrumentFromName("drum"), InstrumentType::Piano);
}

// EngineFixtureBase supplies the clock that the duet slot test moves by hand.
class SongsConverter : public ::testing::Test, public EngineFixtureBase {
protected:
    // Seconds per position. L is one position, K two and M half, so K lasts 1.0 s.
    TBConvertData data{0.5f};
    TBTrackData track;
    std::vector<std::pair<float, float>> Times(const NoteList& l) {
        std::vector<std::pair<float, float>> v;
        for (auto& n : l) v.push_back({n->timeAppear, n->duration});
        return v;
    }
    std::vector<int> Ids(const NoteListPtr& l) {
        std::vector<int> v;
        if (l) for (auto& n : *l) v.push_back(n->nodeID);
        return v;
    }
};

TEST_F(SongsConverter, SectionsAndEndLines) {
    track.scores = {"c1:L,e1:L,g1:L;c2:K"};
    // Three L notes and one K make 3 + 2 = 5 positions, so c2 starts at 3 * 0.5 = 1.5 s.
    EXPECT_EQ(track.ConvertTrackToNote(data, 0, 1), 5);
    ASSERT_EQ(data.trackView.size(), 4u);
    EXPECT_EQ(Times(data.trackView), (std::vector<std::pair<float, float>>{{0, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {1.5f, 1.0f}}));
    std::vector<bool> ends;
    for (auto& v : data.trackView) ends.push_back(v->isEndLine);
    // Both the first and the last note of a section are marked, and c2 is both at once.
    EXPECT_EQ(ends, (std::vector<bool>{true, false, true, true}));
}

TEST_F(SongsConverter, LaterScoresRestartSectionsWhereTheViewTrackDid) {
    // The first section of the second score is one position long, against three in the view score.
    // Its next section must start at 3, not at 1, or the two scores would drift apart.
    track.scores = {"c1:L,e1:L,g1:L;c2:K", "c:L;e:L"};
    track.ConvertTrackToNote(data, 0, 1);
    // e (52) of the second section lands at position 3 = 1.5 s, on the c2 view note.
    EXPECT_EQ(Ids(data.PlaybackOf(data.trackView[3])), (std::vector<int>{72, 52}));
    EXPECT_EQ(Ids(data.PlaybackOf(data.trackView[0])), (std::vector<int>{60, 48}));
}

TEST_F(SongsConverter, ChordSoundsAllNamesWithTheViewNote) {
    float next = track.AnalyticsOneNote(data, "c1.e1.g1:L", InstrumentType::Piano, 0, true, true);
    EXPECT_FLOAT_EQ(next, 1);
    ASSERT_EQ(data.trackView.size(), 1u);
    // The view note takes the id of the first name, and that name is also the first entry of its
    // playback list.
    EXPECT_EQ(data.trackView[0]->nodeID, 60);
    EXPECT_EQ(Ids(data.PlaybackOf(data.trackView[0])), (std::vector<int>{60, 64, 67}));
}

TEST_F(SongsConverter, TrillSpreadAndRun) {
    track.AnalyticsOneNote(data, "c1^d1:L", InstrumentType::Piano, 0, true, true);
    auto trill = data.PlaybackOf(data.trackView[0]);
    ASSERT_EQ(trill->size(), 4u);
    // Two names played twice plus a closing rest make five slots in 0.5 s, so each lasts 0.1 s.
    // The rest gives no note, which leaves four.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR((*trill)[i]->timeAppear, 0.1f * i, 1e-6);
        EXPECT_NEAR((*trill)[i]->duration, 0.1f, 1e-6);
    }
    EXPECT_EQ(Ids(trill), (std::vector<int>{60, 62, 60, 62}));

    // Fresh data for each ornament, so that trackView[0] is the note just converted.
    TBConvertData d2{0.5f};
    EXPECT_FLOAT_EQ(track.AnalyticsOneNote(d2, "c1@e1@g1:K", InstrumentType::Piano, 0, true, true), 2);
    auto spread = d2.PlaybackOf(d2.trackView[0]);
    ASSERT_EQ(spread->size(), 3u);
    // "@" divides the length evenly among the names without a closing rest: 1.0 s over three.
    EXPECT_NEAR((*spread)[1]->timeAppear, 1.0f / 3, 1e-6);
    EXPECT_NEAR((*spread)[2]->duration, 1.0f / 3, 1e-6);

    TBConvertData d3{0.5f};
    track.AnalyticsOneNote(d3, "c1@:K", InstrumentType::Piano, 0, true, true);
    auto half = d3.PlaybackOf(d3.trackView[0]);
    ASSERT_EQ(half->size(), 1u);
    // The empty name after "@" still takes a slot, so c1 gets half of 1.0 s.
    EXPECT_FLOAT_EQ((*half)[0]->duration, 0.5f);

    TBConvertData d4{0.5f};
    track.AnalyticsOneNote(d4, "c1~d1~e1:K", InstrumentType::Piano, 0, true, true);
    EXPECT_EQ(Ids(d4.PlaybackOf(d4.trackView[0])), (std::vector<int>{60, 62, 64}));  // the rest slot adds nothing
    EXPECT_NEAR((*d4.PlaybackOf(d4.trackView[0]))[2]->timeAppear, 0.5f, 1e-6);       // 1.0 s over four slots
}

TEST_F(SongsConverter, OrnamentSlotsLandOnExactTimesAndIndices) {
    // Four names six times over plus the closing rest: 25 slots over a height of 5. Dividing
    // s by S first rounds slot 21 to index 2015 and time 2.0999.
    track.AnalyticsOneNote(data, "c1^d1^e1^f1:JL", InstrumentType::Piano, 0, true, true);
    auto subs = data.PlaybackOf(data.trackView[0]);
    ASSERT_EQ(subs->size(), 24u);
    for (size_t s = 0; s < subs->size(); ++s) {
        // Indices run at 480 a position: 5 positions are 2400, and 2400 / 25 gives 96 per slot.
        EXPECT_EQ((*subs)[s]->indexId, static_cast<int>(96 * s)) << "slot " << s;
        // The comparison is exact on purpose of the rule above: the converter must multiply before
        // it divides, as this expression does.
        EXPECT_EQ((*subs)[s]->timeAppear, (2.5f * static_cast<float>(s)) / 25.0f) << "slot " << s;
    }
    EXPECT_EQ((*subs)[21]->indexId, 2016);
}

TEST_F(SongsConverter, RestsAndUnknownTokens) {
    struct Case { const char* token; float next; size_t views; };
    // A token that isn't understood still moves on by one position, so the notes after it keep a
    // place. "xyz" and group 9 leave no view note, while c1 with the unknown length Q does. Length
    // letters add up in either order, so ST and TS both give 6.
    Case cases[] = {{"ST", 6, 1}, {"TS", 6, 1}, {"U", 1, 1}, {"xyz", 1, 0}, {"9=c:L$d:L", 1, 0}, {"c1:Q", 1, 1}};
    for (auto& c : cases) {
        TBConvertData d{0.5f};
        EXPECT_FLOAT_EQ(track.AnalyticsOneNote(d, c.token, InstrumentType::Piano, 0, true, false), c.next) << c.token;
        EXPECT_EQ(d.trackView.size(), c.views) << c.token;
    }
}

TEST_F(SongsConverter, DuetGroup) {
    float next = track.AnalyticsOneNote(data, "5=c1:L$e1:M", InstrumentType::Piano, 4, true, false);
    EXPECT_FLOAT_EQ(next, 5);
    ASSERT_EQ(data.trackView.size(), 2u);
    for (auto& v : data.trackView) {
        EXPECT_EQ(v->nodeID, 202);
        EXPECT_EQ(v->duetNode, 1);
        EXPECT_FLOAT_EQ(v->timeAppear, 2.0f);
        EXPECT_FLOAT_EQ(v->duration, 0.5f);
    }
    auto play = data.PlaybackOf(data.trackView[0]);
    ASSERT_EQ(play->size(), 2u);
    // The second sound starts halfway through the group, at 2.0 + 0.25 s, and lasts 0.5 s although
    // M alone would be 0.25 s.
    EXPECT_FLOAT_EQ((*play)[1]->timeAppear, 2.25f);
    EXPECT_FLOAT_EQ((*play)[1]->duration, 0.5f);
    // Slots are keyed by the start position of the group. note1 is the very list that the first
    // view note plays, not a copy, so sounds attached there later reach the slot too; note2 starts
    // with the second view note itself.
    auto slot = data.dicDuetNote.at(4);
    EXPECT_EQ(slot->note1, play);
    ASSERT_EQ(slot->note2->size(), 1u);
    EXPECT_EQ((*slot->note2)[0], data.trackView[1]);
}

TEST_F(SongsConverter, DuetSlotAlternatesAndResetsAfterThreeSeconds) {
    TBDuetNote slot(0, std::make_shared<NoteList>());
    // Needed for the alternation: without a second list the second call gives null, as the single
    // slot below shows.
    slot.note2 = std::make_shared<NoteList>();
    auto a = slot.GetSuiableSoundPlay();
    clock().Advance(1.0);
    auto b = slot.GetSuiableSoundPlay();
    clock().Advance(3.0);  // exactly 3 s is not more than 3 s
    auto c = slot.GetSuiableSoundPlay();
    // The gap counts from the previous call. The turn would now be note2, but after more than
    // three seconds the slot begins again with note1.
    clock().Advance(3.01);
    auto d = slot.GetSuiableSoundPlay();
    EXPECT_EQ(a, slot.note1);
    EXPECT_EQ(b, slot.note2);
    EXPECT_EQ(c, slot.note1);
    EXPECT_EQ(d, slot.note1);
    TBDuetNote single(1, std::make_shared<NoteList>());
    single.GetSuiableSoundPlay();
    EXPECT_EQ(single.GetSuiableSoundPlay(), nullptr);
}

TEST_F(SongsConverter, ChordGroup) {
    // Unlike a duet, this group makes one view note. Each sound keeps its own length, and the
    // position moves on by the longest, K, which is 2.
    EXPECT_FLOAT_EQ(track.AnalyticsOneNote(data, "6=c1:K$e:L", InstrumentType::Piano, 0, true, true), 2);
    ASSERT_EQ(data.trackView.size(), 1u);
    auto play = data.PlaybackOf(data.trackView[0]);
    EXPECT_EQ(Ids(play), (std::vector<int>{60, 52}));  // e below middle c
    EXPECT_FLOAT_EQ((*play)[0]->duration, 1.0f);
    EXPECT_FLOAT_EQ((*play)[1]->duration, 0.5f);
}

TEST_F(SongsConverter, AccompanimentDurations) {
    track.scores = {"c1:K", "c1:K"};
    // Instruments pair with scores by index. Where a test sets none, the scores are read as Piano.
    track.instruments = {InstrumentType::Piano, InstrumentType::Bass};
    track.ConvertTrackToNote(data, 0, 1);
    auto play = data.PlaybackOf(data.trackView[0]);
    ASSERT_EQ(play->size(), 2u);
    EXPECT_EQ((*play)[1]->nodeID, 1060);
    EXPECT_FLOAT_EQ((*play)[1]->duration, 1.0f);
    TBConvertData d{0.5f};
    TBTrackData drums;
    drums.scores = {"c1:K", "f:K"};
    drums.instruments = {InstrumentType::Piano, InstrumentType::Drum};
    drums.ConvertTrackToNote(d, 0, 1);
    // A drum note lasts 2.5 s here, not the 1.0 s that K gives the bass.
    EXPECT_FLOAT_EQ((*d.PlaybackOf(d.trackView[0]))[1]->duration, 2.5f);
}

TEST_F(SongsConverter, AttachGoesToFirstViewNoteOfEqualTimeAndEarlyNotesAreDropped) {
    track.scores = {"5=c1:L$e1:L,g1:L", "c:L,d:L"};
    track.ConvertTrackToNote(data, 2, 1);
    // c (48) starts with the duet at 1.0 s: it joins the first duet view note.
    EXPECT_EQ(Ids(data.PlaybackOf(data.trackView[0])).back(), 48);
    // The second duet view note keeps only its own entry; the accompaniment is attached once, not
    // to both.
    EXPECT_EQ(Ids(data.PlaybackOf(data.trackView[1])), std::vector<int>{202});
    eng::LogCapture log;
    // At 0.1 s the note lies before the first view note at 1.0 s, so there is nothing to attach it
    // to and it is dropped with a message.
    data.AddSubForViewNote(MakeNote(0.1f, 50, 0.5f, 0, 1));
    EXPECT_TRUE(log.Contains("DDDDD:Super error"));
}

TEST_F(SongsConverter, ChapterStartsAtNextWholePosition) {
    track.scores = {"c1:L,d1:M"};  // ends at 1.5
    int next = track.ConvertTrackToNote(data, 0, 1);
    // The end at 1.5 is rounded up to 2, so the next chapter starts at 2 * 0.5 = 1.0 s. The same
    // data is passed on, and its notes are appended.
    EXPECT_EQ(next, 2);
    TBTrackData second;
    second.scores = {"e1:L"};
    second.ConvertTrackToNote(data, next, 1);
    EXPECT_FLOAT_EQ(data.trackView.back()->timeAppear, 1.0f);
}

TEST_F(SongsConverter, DoubledLengths) {
    // The factor applies to notes and rests alike: L takes 2 positions instead of 1, and the rest
    // U that starts at 2 ends at 4.
    track.coff = 2;
    EXPECT_FLOAT_EQ(track.AnalyticsOneNote(data, "c1:L", InstrumentType::Piano, 0, true, true), 2);
    EXPECT_FLOAT_EQ(track.AnalyticsOneNote(data, "U", InstrumentType::Piano, 2, true, true), 4);
}
