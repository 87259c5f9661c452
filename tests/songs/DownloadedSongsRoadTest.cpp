// Every music and downloadable song of the catalogue plays from a first launch with an empty data
// folder: its files come from the built-in resources or the content server through the loading
// scene, then a perfect player plays it to three crowns.
#include <gtest/gtest.h>

#include <ostream>

#include "../gameplay/TambrelBinary.h"

namespace {

struct RoadCase {
    const char* name;
    int id;
    friend void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadedSongsRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(DownloadedSongsRoad, PlaysToThreeCrownsFromAnEmptyDataFolder) {
    auto r = tambrel_test::Tambrel("--autoplay " + std::to_string(GetParam().id), false);
    EXPECT_EQ(r.status, 0);
    tambrel_test::AutoplaySummary s(r.out);
    ASSERT_TRUE(s.read) << r.out;
    EXPECT_EQ(s.stars, 3);
    EXPECT_EQ(s.crowns, 3);
    EXPECT_GT(s.tiles, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DownloadedSongsRoad,
                         ::testing::Values(RoadCase{"MusicCherryBlossom", 400001}, RoadCase{"MusicDarlingClementine", 400002},
                                           RoadCase{"MusicGreensleevesBuiltIn", 400003},
                                           RoadCase{"MusicScarboroughFairDownloadOnly", 400004}, RoadCase{"MidiSakura", 500001}, RoadCase{"MidiClementine", 500002}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
