// The cache of rendered text pieces: what was drawn in the last frame stays; what has not been
// drawn since goes once the cache holds more than its allowance, the least recently drawn first.
#include <gtest/gtest.h>

#include "platform/render/Font.h"
#include "platform/render/Texture.h"

namespace {

struct RenderTextCache : ::testing::Test {
    void SetUp() override {
        if (!eng::Fonts::Available()) GTEST_SKIP() << "no font installed";
        eng::TextCache::Clear();
    }
    void TearDown() override { eng::TextCache::Clear(); }
    static std::shared_ptr<eng::Texture> Piece(int n) { return eng::TextCache::Get(eng::FontStyle::Normal, 0, 48, "score " + std::to_string(n)); }
};

}  // namespace

TEST_F(RenderTextCache, PiecesNotDrawnLatelyGoOnceTheCacheIsOverItsAllowance) {
    auto kept = Piece(0);
    ASSERT_TRUE(kept);
    const size_t one = static_cast<size_t>(kept->width()) * kept->height() * 4;
    // A score that changes every frame: each value drawn once, the first one every frame.
    std::vector<std::weak_ptr<eng::Texture>> old;
    for (int frame = 1; frame <= 400; ++frame) {
        EXPECT_EQ(Piece(0), kept);
        auto shown = Piece(frame);
        old.push_back(shown);
        shown.reset();
        eng::TextCache::EndFrame();
        EXPECT_LE(eng::TextCache::Bytes(), (1u << 20) + 2 * one) << "frame " << frame;
    }
    EXPECT_GT(400 * one, 2u << 20);  // the trail would have been larger than the allowance
    EXPECT_TRUE(old.front().expired());  // the oldest went first
    EXPECT_FALSE(old.back().expired());  // the latest stayed
    EXPECT_EQ(Piece(0), kept);
    eng::TextCache::Clear();
    EXPECT_EQ(eng::TextCache::Bytes(), 0u);
}

TEST_F(RenderTextCache, ATextThatGrowsFrameByFrameLeavesAFewSizesOpen) {
    TTF_Font* latest = nullptr;
    for (int frame = 0; frame < 60; ++frame) {
        latest = eng::Fonts::Get(eng::FontStyle::Bold, 0, 96 + frame);
        ASSERT_TRUE(latest);
        eng::TextCache::Get(eng::FontStyle::Bold, 0, 96 + frame, "Endless mode!");
        eng::TextCache::EndFrame();
        EXPECT_LE(eng::Fonts::OpenCount(), 25u) << "frame " << frame;
    }
    // The size of the last frame is the one kept: it is the same face when asked again.
    EXPECT_EQ(eng::Fonts::Get(eng::FontStyle::Bold, 0, 96 + 59), latest);
}
