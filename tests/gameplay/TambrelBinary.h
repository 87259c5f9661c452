#pragma once
// Runs the game binary, as a player's machine would, for the tests of its options.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tambrel/BuildPaths.h"

namespace tambrel_test {

// Runs the game binary with a data folder of its own; its standard output (and, with
// withErrors, its error output) and its exit status.
struct BinaryRun {
    std::string out;
    int status = -1;
};
inline BinaryRun Tambrel(const std::string& args, bool withErrors) {
    auto dir = std::filesystem::temp_directory_path() / ("tambrel-autoplay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string cmd = std::string(TAMBREL_BINARY) + " --headless --data-dir " + dir.string() + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    BinaryRun r;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, pipe)) r.out += buf;
        r.status = pclose(pipe);
    }
    std::filesystem::remove_all(dir);
    return r;
}

// The summary line of --autoplay; every field -1 when the output has none.
struct AutoplaySummary {
    int score = -1, stars = -1, crowns = -1, tiles = -1;
    bool read = false;
    explicit AutoplaySummary(const std::string& out) {
        read = std::sscanf(out.c_str(), "score=%d stars=%d crowns=%d tiles=%d", &score, &stars, &crowns, &tiles) == 4;
    }
};

}  // namespace tambrel_test
