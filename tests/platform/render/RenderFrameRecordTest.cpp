/*
 * Checks that a FrameRecord can tell whether two frames are alike and can draw a recorded frame
 * again. The parameterised test records a base scene and a copy with one field altered, expecting
 * inequality, then records the base scene into the same object to show that nothing lingers. The
 * last test compares a replay byte by byte with direct SDL calls on a software surface.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/FrameRecord.h"

using eng::FrameRecord;

namespace {

// A frame of two triangles (one through indices) and a clip, with one thing changed by `change`.
struct Scene {
    SDL_Color clear{10, 20, 30, 255};
    int width = 64, height = 64;
    std::vector<SDL_Vertex> quad{{{0, 0}, {255, 0, 0, 255}, {0, 0}}, {{32, 0}, {255, 0, 0, 255}, {1, 0}},
                                 {{32, 32}, {255, 0, 0, 255}, {1, 1}}, {{0, 32}, {255, 0, 0, 255}, {0, 1}}};
    std::vector<int> indices{0, 1, 2, 0, 2, 3};
    std::vector<SDL_Vertex> tri{{{40, 40}, {0, 255, 0, 255}, {0, 0}}, {{60, 40}, {0, 255, 0, 255}, {0, 0}},
                                {{50, 60}, {0, 255, 0, 255}, {0, 0}}};
    uint32_t textureVersion = 1;
    // The quad lies inside this rectangle, but the triangle reaches x = 60 and y = 60. A replay
    // that failed to lift the clip before the second draw would therefore cut the triangle and
    // change the pixels.
    SDL_Rect clip{0, 0, 48, 48};
    bool extraDraw = false;

    void Record(FrameRecord& f) const {
        f.Begin(clear, width, height);
        f.Clip(&clip);
        // The texture pointer is null in all draws here, so a change of texture contents can show
        // only through the version passed beside it.
        f.Draw(nullptr, 7, textureVersion, quad.data(), quad.size(), indices.data(), indices.size());
        f.Clip(nullptr);
        f.Draw(nullptr, 0, 0, tri.data(), tri.size(), nullptr, 0);
        if (extraDraw) f.Draw(nullptr, 0, 0, tri.data(), tri.size(), nullptr, 0);
    }
};

struct Change {
    // Doubles as the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    std::string name;
    std::function<void(Scene&)> apply;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class RenderFrameRecordChange : public ::testing::TestWithParam<Change> {};

TEST_P(RenderFrameRecordChange, MakesTheFrameDiffer) {
    Scene a;
    FrameRecord shown, next;
    a.Record(shown);
    a.Record(next);
    // Equality of two untouched recordings comes first; without it the inequality below could hold
    // for any pair.
    EXPECT_TRUE(next == shown);
    Scene b;
    GetParam().apply(b);
    b.Record(next);
    EXPECT_FALSE(next == shown);
    a.Record(next);  // and back: the buffers are reused, nothing of b is left
    EXPECT_TRUE(next == shown);
}

// The alterations are small on purpose of the check: alpha goes from 255 to 254, and the last
// index from 3 to 1, which turns the second triangle from 0, 2, 3 into 0, 2, 1. A comparison that
// looked at counts alone would miss both.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFrameRecordChange,
    ::testing::Values(Change{"VertexColour", [](Scene& s) { s.quad[2].color.a = 254; }},
                      Change{"VertexPosition", [](Scene& s) { s.tri[1].position.x += 0.25f; }},
                      Change{"TextureCoordinate", [](Scene& s) { s.quad[0].tex_coord.y = 0.5f; }},
                      Change{"TextureContents", [](Scene& s) { s.textureVersion = 2; }},
                      Change{"Index", [](Scene& s) { s.indices[5] = 1; }},
                      Change{"ClipRectangle", [](Scene& s) { s.clip.w = 47; }},
                      Change{"ClearColour", [](Scene& s) { s.clear.g = 21; }},
                      Change{"OutputSize", [](Scene& s) { s.width = 65; }},
                      Change{"OneMoreDraw", [](Scene& s) { s.extraDraw = true; }}),
    [](const ::testing::TestParamInfo<Change>& info) { return info.param.name; });

// What a replay draws is what the same calls made directly draw.
TEST(RenderFrameRecord, ReplayDrawsTheRecordedFrame) {
    auto pixels = [](const std::function<void(SDL_Renderer*)>& draw) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
        draw(r);
        // SDL may hold draw calls back in a batch; the surface has the finished picture only after
        // the flush.
        SDL_RenderFlush(r);
        // The bytes are copied out because the surface is freed before returning. Rows are pitch
        // bytes apart, so the size is pitch * h.
        std::vector<uint8_t> out(static_cast<const uint8_t*>(surface->pixels),
                                 static_cast<const uint8_t*>(surface->pixels) + surface->pitch * surface->h);
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(surface);
        return out;
    };
    Scene s;
    const auto direct = pixels([&](SDL_Renderer* r) {
        // These calls repeat Scene::Record by hand, without the extra draw; a change to one has to
        // be made in the other.
        SDL_SetRenderDrawColor(r, s.clear.r, s.clear.g, s.clear.b, s.clear.a);
        SDL_RenderClear(r);
        SDL_RenderSetClipRect(r, &s.clip);
        SDL_RenderGeometry(r, nullptr, s.quad.data(), 4, s.indices.data(), 6);
        SDL_RenderSetClipRect(r, nullptr);
        SDL_RenderGeometry(r, nullptr, s.tri.data(), 3, nullptr, 0);
    });
    FrameRecord f;
    s.Record(f);
    const auto replayed = pixels([&](SDL_Renderer* r) { f.Replay(r); });
    EXPECT_EQ(direct, replayed);
    // Guards against two blank pictures passing as a match.
    EXPECT_NE(direct, pixels([](SDL_Renderer* r) { SDL_RenderClear(r); }));
}

}  // namespace
