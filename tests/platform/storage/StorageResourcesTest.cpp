/*
 * Checks how a resource name becomes a file and how LoadResource turns that file into text. Names
 * are looked up in a list of roots, and the order of the list decides which of several matches is
 * used. The fixture replaces the shared static roots with two temp folders and puts the saved ones
 * back afterwards. Sealed content is made with SaveStore::Encode, so the decrypting test needs no
 * prepared file.
 */
#include "tambrel/BuildPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SaveStore.h"

namespace {

namespace fs = std::filesystem;
using eng::Resources;

// Two resource roots in a temp folder: "build" (searched first) and "repo".
class StorageResources : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SetRoots, or TearDown would put the temp folders back instead of the
        // earlier roots.
        saved = Resources::Roots();
        Resources::SetRoots({build, repo});
    }
    void TearDown() override { Resources::SetRoots(saved); }
    void Put(const fs::path& file, const std::string& bytes) {
        // The tests write into subfolders that do not exist yet, such as repo/Songs.
        ASSERT_TRUE(eng::DataFolder::EnsureParentFolders(file));
        ASSERT_TRUE(eng::AtomicFile::Write(file, bytes));
    }

    eng::ScopedDataFolder temp;
    fs::path build = temp.Path() / "build";
    fs::path repo = temp.Path() / "repo";
    std::vector<fs::path> saved;
};

TEST_F(StorageResources, FindsByExactNameThenByExtensionRootByRoot) {
    Put(repo / "Database" / "music_json.json", "repo catalogue");
    Put(repo / "GameConfig.txt", "repo txt");
    Put(repo / "GameConfig.json", "repo json");
    // The repo has GameConfig as .txt and .json, but build comes first in the list, so its .csv is
    // the expected answer.
    Put(build / "GameConfig.csv", "build csv");
    Put(repo / "Database" / "dailyreward.csv", "Diamond,Coin,Life");
    Put(repo / "Songs" / "100001.bytes", "repo song");
    Put(build / "Songs" / "100001.bytes", "build song");
    // Folder exists both as a directory and as Folder.txt, so an exact match on the directory must
    // be passed over.
    fs::create_directories(repo / "Folder");
    Put(repo / "Folder.txt", "the file beside a folder");

    const std::pair<const char*, const char*> cases[] = {
        {"Database/music_json", "repo catalogue"},
        {"GameConfig", "build csv"},           // the first root wins over a better extension
        {"Database/dailyreward", "Diamond,Coin,Life"},
        {"Songs/100001.bytes", "build song"},  // exact names too
        {"Songs/100001", "build song"},
        {"Folder", "the file beside a folder"},  // a folder is no resource
    };
    // LoadText gives an optional, so a name that is not found differs even from an empty text.
    for (const auto& [name, text] : cases) EXPECT_EQ(Resources::LoadText(name), std::optional<std::string>(text)) << name;

    // Missing is for an acceptable name without a file, while names that are refused give Error.
    EXPECT_EQ(Resources::Read("Songs/999").status, eng::ReadStatus::Missing);
    // From the build root, the first name would lead to the GameConfig files in repo. It is
    // therefore refused for its form and not because nothing is there.
    for (const char* bad : {"../repo/GameConfig", "/etc/hostname", "", "Songs/../../x"}) {
        EXPECT_EQ(Resources::Read(bad).status, eng::ReadStatus::Error) << bad;
        EXPECT_FALSE(Resources::Find(bad)) << bad;
    }
}

TEST_F(StorageResources, LoadResourceDecryptsWithTheStoreSetting) {
    auto sealed = eng::SaveStore::Encode(R"({"baseBpm":90})");
    ASSERT_TRUE(sealed);
    Put(repo / "Songs" / "100001.bytes", *sealed);
    Put(repo / "Songs" / "plain.bytes", R"({"baseBpm":90})");

    auto r = eng::SaveStore::LoadResource("Songs/100001.bytes");
    ASSERT_EQ(r.status, eng::LoadStatus::Ok);
    EXPECT_EQ(r.text, R"({"baseBpm":90})");
    // The file exists but was never sealed, so it is Unreadable and not Missing.
    EXPECT_EQ(eng::SaveStore::LoadResource("Songs/plain.bytes").status, eng::LoadStatus::Unreadable);
    EXPECT_EQ(eng::SaveStore::LoadResource("Songs/42.bytes").status, eng::LoadStatus::Missing);
    // A refused name, an Error in Resources::Read, comes out of the store as Unreadable.
    EXPECT_EQ(eng::SaveStore::LoadResource("../x").status, eng::LoadStatus::Unreadable);
}

TEST(StorageResourcesDefaults, BuildOutputComesBeforeTheRepoFolder) {
    auto roots = Resources::DefaultRoots();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), fs::path(TAMBREL_RESOURCES_DIR));
#ifdef TAMBREL_BUILD_RESOURCES_DIR
    // With a build folder configured there are exactly two roots, and the repo folder checked
    // above as the last one is the fallback.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots.front(), fs::path(TAMBREL_BUILD_RESOURCES_DIR));
#endif
}

}  // namespace
