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

}  // namespace tambrel_test
