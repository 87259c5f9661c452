#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/render/Font.h"
#include "platform/render/Screen.h"
#include "platform/ui/Platform.h"
#include "platform/ui/UiBuild.h"

using namespace eng;

namespace {

struct RenderScreenshotTest : ::testing::Test {
    Engine engine{std::make_unique<ManualClock>()};
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tambrel_shot_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(RenderScreenshotTest, SoftwareSurfaceWritesAPngOfTheUi) {
    PlatformOptions o;
    o.video = PlatformOptions::Video::Software;
    o.width = 270;
    o.height = 480;
    Platform platform(engine, o);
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
    EXPECT_GT(c.r, 0.8f);
    EXPECT_GT(c.g, 0.5f);
    EXPECT_LT(c.b, 0.4f);
    // The gradient: lighter at the top than at the bottom.
    EXPECT_GT(pixels->GetPixel(5, 5).b, pixels->GetPixel(5, 475).b);
    // The label puts white pixels on the button.
    if (Fonts::Available()) {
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
    EXPECT_EQ(back->GetPixel(135, 350), pixels->GetPixel(135, 350));
}

TEST_F(RenderScreenshotTest, HeadlessWithoutSurfaceDrawsNothing) {
    PlatformOptions o;
    o.video = PlatformOptions::Video::None;
    Platform platform(engine, o);
    EXPECT_FALSE(platform.drawing());
    EXPECT_FALSE(platform.SaveScreenshot((dir / "none.png").string()));
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
}

TEST(RenderTexture, DecodeRejectsWhatIsNotAPicture) {
    const char junk[] = "not a picture at all";
    EXPECT_EQ(Texture::Decode(junk, sizeof junk), nullptr);
    EXPECT_EQ(Texture::Decode(nullptr, 0), nullptr);
    EXPECT_EQ(Texture::Create(0, 10), nullptr);
}

}  // namespace
