/*
 * Checks the command-line reader by calling AppOptions::Parse and reading back its fields and
 * error text, then runs the built program through the shell. A refusal shows as a non-empty error
 * in the returned options, and an accepted line leaves that text empty.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/GameApp.h"

using Velmoor::Tambrel::AppOptions;

TEST(AppOptions, ReadsTheCommandLine) {
    auto o = AppOptions::Parse({"--headless", "--data-dir", "/tmp/x", "--frames", "120", "--debug"});
    EXPECT_TRUE(o.error.empty());
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.debug);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(AppOptions::Parse({"--content-url", "http://127.0.0.1:8000/"}).contentUrl, "http://127.0.0.1:8000/");
}

TEST(AppOptions, RejectsWhatItCannotRead) {
    // Each row is a flag alone or with one bad value. In 32 bits 4294967296 would wrap to 0 and
    // 4294967936x960 to 640x960, so a reader that narrows the number before checking its range
    // would let them through.
    for (auto args : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "x"}, {"--frames", "-3"}, {"--frames", ""}, {"--frames", "+5"}, {"--frames", " 5"},
             {"--frames", "2147483648"}, {"--frames", "4294967296"}, {"--frames", "99999999999999999999999"},
             {"--autoplay", "0"}, {"--autoplay", "2147483648"}, {"--size", "99999999999x960"},
             {"--size", "4294967936x960"}, {"--size", "540x-960"}, {"--size", "+540x960"}, {"--size", "540x960 "},
             {"--bogus"}, {"--data-dir"}, {"--data-dir", ""}, {"--content-url"}, {"--content-url", ""}})
        EXPECT_FALSE(AppOptions::Parse(args).error.empty()) << args[0] << " '" << (args.size() > 1 ? args[1] : "") << "'";
}

TEST(AppOptions, TakesTheEdgesOfTheRanges) {
    EXPECT_EQ(AppOptions::Parse({"--frames", "2147483647"}).frames, 2147483647);
    // Zero is a valid frame count, although the test above refuses zero for --autoplay.
    EXPECT_EQ(AppOptions::Parse({"--frames", "0"}).frames, 0);
    auto o = AppOptions::Parse({"--size", "64x8192"});
    EXPECT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.width, 64);
    EXPECT_EQ(o.height, 8192);
}

TEST(AppBinary, HeadlessRunOfSomeFramesExitsCleanly) {
    std::string dir = ::testing::TempDir() + "tambrel-app-run";
    std::string cmd = std::string("'") + TAMBREL_BINARY + "' --headless --frames 120 --data-dir '" + dir + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string bad = std::string("'") + TAMBREL_BINARY + "' --frames nope >/dev/null 2>&1";
    // Only zero and non-zero are compared, because std::system returns a status whose other values
    // depend on the platform.
    EXPECT_NE(std::system(bad.c_str()), 0);
}
