/*
 * Covers the screenshot and size options, first through AppOptions::Parse and then by running the
 * built program in headless mode and loading the picture it leaves behind.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "platform/render/Texture.h"

using Velmoor::Tambrel::AppOptions;

TEST(RenderAppOptions, ScreenshotAndSize) {
    auto o = AppOptions::Parse({"--screenshot", "/tmp/a.png", "--size", "1440x3120"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.screenshot, "/tmp/a.png");
    EXPECT_EQ(o.width, 1440);
    EXPECT_EQ(o.height, 3120);
    for (auto args : std::vector<std::vector<std::string>>{{"--screenshot"}, {"--screenshot", ""}, {"--size", "540"},
                                                            {"--size", "10x10"}, {"--size", "540x960x"}, {"--size", "axb"}})
        EXPECT_FALSE(AppOptions::Parse(args).error.empty()) << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

TEST(RenderAppBinary, HeadlessScreenshotWritesTheLastFrame) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(::testing::TempDir()) / "tambrel-app-shot";
    fs::create_directories(dir);
    fs::path shot = dir / "last.png";
    // A picture left by an earlier run would let the load below succeed even if this run wrote
    // nothing.
    fs::remove(shot);
    std::string cmd = std::string("'") + TAMBREL_BINARY + "' --headless --frames 5 --size 270x480 --data-dir '" +
                      (dir / "data").string() + "' --screenshot '" + shot.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // Reading the file back through the engine's texture loader shows that it is a complete image,
    // and its size must be the 270x480 asked for.
    auto png = eng::Texture::Load(shot.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 270);
    EXPECT_EQ(png->height(), 480);
    fs::remove_all(dir);
}
