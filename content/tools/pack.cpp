// Packs built-in songs: every score (.json) given, or found directly in a folder given, is checked
// to be JSON and encrypted with the save store's default setting into <out-folder>/<name>.bytes,
// which the game reads through SaveStore::LoadResource.
//
//     tambrel_pack <score.json | folder>... <out-folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/Json.h"
#include "platform/storage/SaveStore.h"

namespace fs = std::filesystem;

namespace {

// Turns the arguments into one sorted work list and then seals the scores one by one: main expands
// folders and prepares the output folder, and Pack reads, parses, encodes and writes a single
// score. Parsing is only a check; what gets encoded is the bytes as read. A folder that cannot be
// listed ends the run before anything is packed, while a failing score is reported and the rest go
// on.
bool Pack(const fs::path& source, const fs::path& outFolder) {
    auto read = eng::AtomicFile::Read(source);
    if (!read.ok()) {
        std::fprintf(stderr, "tambrel_pack: cannot read %s\n", source.c_str());
        return false;
    }
    eng::Json::Value value;
    std::string error;
    if (!eng::Json::Parse(read.bytes, value, &error)) {
        std::fprintf(stderr, "tambrel_pack: %s is no JSON: %s\n", source.c_str(), error.c_str());
        return false;
    }
    auto sealed = eng::SaveStore::Encode(read.bytes, eng::SaveSetting{});
    fs::path target = outFolder / (source.stem().string() + ".bytes");
    // sealed is tested first, so an empty result is not dereferenced.
    if (!sealed || !eng::AtomicFile::Write(target, *sealed)) {
        std::fprintf(stderr, "tambrel_pack: cannot write %s\n", target.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <score.json | folder>... <out-folder>\n", argv[0]);
        return 2;
    }
    fs::path outFolder = argv[argc - 1];
    std::vector<fs::path> sources;
    for (int i = 1; i < argc - 1; ++i) {
        fs::path input = argv[i];
        std::error_code ec;
        // A missing path is no directory either, so it joins the sources and is reported by Pack.
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path());
            if (ec) {
                std::fprintf(stderr, "tambrel_pack: cannot list %s\n", input.c_str());
                return 1;
            }
            // Directory order is unspecified; sorting makes the packing order repeatable.
            std::sort(found.begin(), found.end());
            sources.insert(sources.end(), found.begin(), found.end());
        } else {
            sources.push_back(input);
        }
    }
    std::error_code ec;
    fs::create_directories(outFolder, ec);
    // The check is on the outcome, so an existing folder is fine.
    if (!fs::is_directory(outFolder, ec)) {
        std::fprintf(stderr, "tambrel_pack: cannot make %s\n", outFolder.c_str());
        return 1;
    }
    int failed = 0;
    for (const auto& source : sources) failed += Pack(source, outFolder) ? 0 : 1;
    return failed == 0 ? 0 : 1;
}
