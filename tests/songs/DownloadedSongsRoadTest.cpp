// Every downloadable song of the catalogue plays from a first launch with an empty data folder:
// its files come from the content server through the loading scene, then a perfect player plays
// it to three crowns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "../gameplay/TambrelBinary.h"

namespace {

struct RoadCase {
    const char* name;
    int id;
};

class DownloadedSongsRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(DownloadedSongsRoad, PlaysToThreeCrownsFromAnEmptyDataFolder) {
    auto r = tambrel_test::Tambrel("--autoplay " + std::to_string(GetParam().id), false);
    EXPECT_EQ(r.status, 0);
    int score = -1, stars = -1, crowns = -1, tiles = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "score=%d stars=%d crowns=%d tiles=%d", &score, &stars, &crowns, &tiles), 4) << r.out;
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(crowns, 3);
    EXPECT_GT(tiles, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DownloadedSongsRoad,
                         ::testing::Values(RoadCase{"MusicCherryBlossom", 400001}, RoadCase{"MusicDarlingClementine", 400002},
                                           RoadCase{"MidiSakura", 500001}, RoadCase{"MidiClementine", 500002}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
