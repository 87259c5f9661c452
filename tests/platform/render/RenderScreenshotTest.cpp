/*
 * Draws UI and overlays through a Platform backed by a software surface and judges the result by
 * the pixels Capture returns, after at least one stepped frame. Other tests take pictures through
 * PNG and JPEG files and back, or hand Texture data it must turn down with a null result. The
 * fixture supplies an engine on a manual clock and a scratch directory that lasts for one test.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/ui/Platform.h"
#include "platform/ui/UiBuild.h"
#include "RenderTestSupport.h"

using namespace eng;

namespace {

struct RenderScreenshotTest : ::testing::Test {
    Engine engine{std::make_unique<ManualClock>()};
    // The process id keeps test processes running at the same time out of each other's directory,
    // which TearDown deletes with all its contents.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tambrel_shot_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(RenderScreenshotTest, SoftwareSurfaceWritesAPngOfTheUi) {
    auto owned = SoftwarePlatform(engine, 270, 480);
    Platform& platform = *owned;
    ASSERT_TRUE(platform.drawing());
    GameObject* canvas = ui::MakeCanvas("Canvas");
    Image* bg = ui::AddImage(canvas, "Background");
    bg->rectTransform()->Stretch();
    bg->color = ui::Palette::BackgroundTop;
    bg->gradientBottom = ui::Palette::BackgroundBottom;
    ui::AddPanel(canvas, "Panel", {800, 600});
    Button* b = ui::AddButton(canvas, "Play", "PLAY");
    RectTransform::Of(b->gameObject())->SetAnchoredPosition({0, -500});
    engine.StepFrames(1);

    auto pixels = platform.Capture();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 270);
    EXPECT_EQ(pixels->height(), 480);
    // The accent button at its place (rows count from the top of the picture).
    Color c = pixels->GetPixel(135, 240 + 125 - 15);
    // Anchored y grows upwards while rows grow downwards: the offset of -500 lands 125 rows below
    // the middle row 240, and the sample is 15 rows above that, at row 350.
    EXPECT_GT(c.r, 0.8f);
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.4f);
    // The gradient: lighter at the top than at the bottom.
    EXPECT_GT(pixels->GetPixel(5, 5).b, pixels->GetPixel(5, 475).b);
    // The label puts white pixels on the button.
    if (Fonts::Available()) {
        // Glyph edges are blended, so the label is judged by a count of nearly white pixels around
        // the button instead of one exact spot. Without a font there is no label to look for,
        // hence the condition.
        int white = 0;
        for (int y = 340; y < 385; ++y)
            for (int x = 90; x < 180; ++x) {
                Color p = pixels->GetPixel(x, y);
                if (p.r > 0.95f && p.g > 0.95f && p.b > 0.95f) ++white;
            }
        EXPECT_GT(white, 20);
    }
    std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(platform.SaveScreenshot(file));
    auto back = Texture::Load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 270);
    // PNG is lossless, so the pixel read back from the file must be equal, not merely close.
    EXPECT_EQ(back->GetPixel(135, 350), pixels->GetPixel(135, 350));
}

// A radial fill of a textured sprite (the continue offer's countdown ring) is drawn at every
// amount: the edge points of its fan land a rounding error outside the texture now and then.
TEST_F(RenderScreenshotTest, ARadialFillOfATexturedSpriteIsDrawnAtEveryAmount) {
    auto owned = SoftwarePlatform(engine, 200, 200);
    Platform& platform = *owned;
    GameObject* canvas = ui::MakeCanvas("Canvas");
    Image* ring = ui::AddImage(canvas, "Ring", "ring", Color(1, 0, 0, 1));
    ring->type = Image::Type::Filled;
    ring->rectTransform()->Place({0.5f, 0.55f}, {900, 900});
    // Amounts that left no red pixel at all. Counting them lets the loop go through all 100 steps
    // before the test fails.
    int missing = 0;
    for (int step = 1; step <= 100; ++step) {
        // Dividing the whole step avoids the drift of adding 0.01 repeatedly, and the last step
        // gives exactly 1.
        ring->fillAmount = static_cast<float>(step) / 100;
        engine.StepFrames(1);
        auto pixels = platform.Capture();
        ASSERT_TRUE(pixels);
        int red = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                Color p = pixels->GetPixel(x, y);
                // The comparison adds 1 or 0. The loose limits also take in pixels blended with
                // the background, as long as red clearly dominates.
                red += p.r > 0.6f && p.g < 0.3f && p.b < 0.3f;
            }
        if (red == 0) ++missing;
    }
    EXPECT_EQ(missing, 0);
}

TEST_F(RenderScreenshotTest, HeadlessWithoutSurfaceDrawsNothing) {
    PlatformOptions o;
    o.video = PlatformOptions::Video::None;
    Platform platform(engine, o);
    EXPECT_FALSE(platform.drawing());
    EXPECT_FALSE(platform.SaveScreenshot((dir / "none.png").string()));
    // With no surface to draw on, Screen still reports a width, its default one.
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // An int, not a char: fgetc returns EOF as a value distinct from the byte 0xFF, which
        // occurs in JPEG data. Narrowed to char, the two could be confused and the loop end early.
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    return out;
}

TEST_F(RenderScreenshotTest, DecodesDownloadedPngAndJpegWithoutARenderer) {
    // The left half is red and the right half blue. The samples at x = 5 and x = 35 stay well away
    // from the border at 20, where JPEG compression may mix the colours.
    auto t = Texture::Create(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) t->SetPixel(x, y, {x < 20 ? 1.f : 0.f, 0.2f, x < 20 ? 0.f : 1.f, 1});
    std::string pngPath = (dir / "a.png").string(), jpgPath = (dir / "a.jpg").string();
    ASSERT_TRUE(t->SavePng(pngPath));
    ASSERT_EQ(IMG_SaveJPG(t->surface(), jpgPath.c_str(), 90), 0) << IMG_GetError();
    for (const std::string& path : {pngPath, jpgPath}) {
        auto bytes = ReadAll(path);
        int w = 0, h = 0;
        ASSERT_TRUE(Texture::PeekSize(bytes.data(), bytes.size(), w, h)) << path;
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 30);
        auto back = Texture::Decode(bytes.data(), bytes.size());
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->width(), 40);
        // A threshold instead of equality, because the JPEG pass is lossy.
        EXPECT_GT(back->GetPixel(5, 5).r, 0.8f);
        EXPECT_GT(back->GetPixel(35, 5).b, 0.8f);
        auto sprite = Sprite::Create(back);
        EXPECT_EQ(sprite->size(), Vec2(40, 30));
    }
}

TEST(RenderTexture, OversizedPictureIsRefusedFromItsHeader) {
    // A PNG header that claims 100000 x 100000 pixels, with nothing behind it.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0};
    int w = 0, h = 0;
    // Reading the size succeeds on the header alone, so the refusal below comes from Decode and
    // not from an unreadable header.
    ASSERT_TRUE(Texture::PeekSize(png.data(), png.size(), w, h));
    EXPECT_EQ(w, 100000);
    // Has to exist before Decode runs in order to catch its message. At 4 bytes a pixel the
    // claimed picture would need 40 GB, so it must be turned down before memory is set aside.
    LogCapture log;
    EXPECT_EQ(Texture::Decode(png.data(), png.size()), nullptr);
    EXPECT_TRUE(log.Contains("refused"));
}

TEST(RenderTexture, DecodeRejectsWhatIsNotAPicture) {
    const char junk[] = "not a picture at all";
    EXPECT_EQ(Texture::Decode(junk, sizeof junk), nullptr);
    EXPECT_EQ(Texture::Decode(nullptr, 0), nullptr);
    EXPECT_EQ(Texture::Create(0, 10), nullptr);
}

}  // namespace

// Overlays draw in the order they were added; one may remove itself, or a later one, while it draws.
TEST_F(RenderScreenshotTest, OverlaysMayRemoveThemselvesWhileDrawing) {
    auto owned = SoftwarePlatform(engine, 64, 64);
    Platform& platform = *owned;
    std::vector<std::string> drawn;
    const std::string big(200, 'x');  // a callback too large for std::function's own room
    int second = 0;
    // Captures first by reference, since its value is assigned when AddOverlay returns. That is
    // before the callback runs, as drawing starts with StepFrames.
    int first = platform.AddOverlay([&, big](Renderer&) {
        drawn.push_back("first" + big.substr(0, 0));
        platform.RemoveOverlay(first);
        // Still reads the callback's captures after it has removed itself, so the platform must
        // keep the callback alive until it returns.
        platform.RemoveOverlay(second);
    });
    second = platform.AddOverlay([&](Renderer&) { drawn.push_back("second"); });
    platform.AddOverlay([&](Renderer&) { drawn.push_back("third"); });
    engine.StepFrames(2);
    // In the first frame, first removes itself and second before second's turn, leaving first and
    // third; in the second frame third is alone.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "third", "third"}));
}
