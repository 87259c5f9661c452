// Runs the content tools' own checks on the shipped content: every built-in score lints clean, the
// score reader keeps the game's rules, and the committed MIDI songs are what the tool makes from
// their scores today.
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

bool HasPython() {
    return std::system("python3 -c pass >/dev/null 2>&1") == 0;
}

// The command lines are fixed: only the source folder given at build time goes into them.
int RunInSourceDir(const std::string& command) {
    const std::string line = std::string("cd '") + TAMBREL_SOURCE_DIR + "' && " + command;
    return std::system(line.c_str());
}

}  // namespace

TEST(ContentLint, ShippedScoresAndCatalogueLintClean) {
    if (!HasPython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(RunInSourceDir("python3 content/tools/lint_scores.py content/songs --resources resources"), 0);
}

TEST(ContentLint, MidiSongSourcesLintCleanAndMatchTheCommittedFiles) {
    if (!HasPython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(RunInSourceDir("python3 content/tools/lint_scores.py content/midi"), 0);
    EXPECT_EQ(RunInSourceDir("python3 content/tools/score_to_midi.py --check"), 0);
}

TEST(ContentLint, ScoreReaderFollowsTheGameRules) {
    if (!HasPython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(RunInSourceDir("python3 content/tools/test_scorelib.py 2>&1"), 0);
}

TEST(ContentLint, LintRejectsABrokenScore) {
    if (!HasPython()) GTEST_SKIP() << "python3 is not installed";
    EXPECT_NE(RunInSourceDir("python3 content/tools/lint_scores.py tests/fixtures/content/broken >/dev/null"), 0);
}
