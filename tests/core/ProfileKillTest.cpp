// The process is killed at random moments while it saves the user record, again and again; the
// entry left behind must always be the last record saved or the one being saved, never lost and
// never unreadable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "ProfileTestSupport.h"

using namespace profile_test;

namespace {
// Written by the saving child, read by the parent after the kill.
struct Progress {
    std::atomic<long long> saved{0};    // the last record whose save returned
    std::atomic<long long> writing{0};  // the record being saved now
};
}  // namespace

class ProfileSaveKill : public ProfileFixture {};

TEST_F(ProfileSaveKill, KilledDuringSavesLeavesTheLastOrTheOneBefore) {
    constexpr int kKills = 1000;
    void* page = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    auto* progress = new (page) Progress;

    // A record of a player some way into the game, so that a write takes a while.
    profile()->LoadLocalUserData();
    for (int i = 0; i < 150; ++i) record().listHightScore.push_back({"Song number " + std::to_string(i), i * 37, 3, 2});
    ASSERT_TRUE(profile()->SaveLocalUserData());  // also works out the store's key before the children fork

    std::mt19937 rng(20260101);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    int inFlight = 0, lastLanded = 0;
    long long before = 0;
    auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < kKills; ++k) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long long n = progress->saved.load() + 1;; ++n) {
                progress->writing = n;
                record().coin = static_cast<int>(n);
                ProfileManager::Instance()->SaveLocalUserData();
                progress->saved = n;
            }
        }
        usleep(static_cast<useconds_t>(delayMicros(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const long long saved = progress->saved, writing = progress->writing;
        auto stored = Stored();
        ASSERT_TRUE(stored) << "kill " << k << ": the entry is missing or unreadable";
        ASSERT_TRUE(stored->coin == saved || stored->coin == writing)
            << "kill " << k << ": stored " << stored->coin << ", last saved " << saved << ", in flight " << writing;
        ASSERT_EQ(stored->listHightScore.size(), 150u);
        if (writing != saved) {
            ++inFlight;
            lastLanded += stored->coin == writing;
        }
        before = saved;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    int leftovers = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path()))
        leftovers += entry.path().filename().string().rfind(".user_data.", 0) == 0;
    std::cout << "[ProfileSaveKill] " << kKills << " kills in " << seconds << " s, " << before << " saves completed, "
              << inFlight << " kills during a save (" << lastLanded << " of them after its rename), 0 lost or unreadable, " << leftovers << " temp files left by killed writes"
              << std::endl;
    EXPECT_GT(inFlight, kKills / 2) << "the kills should mostly land during a save";
    munmap(page, sizeof(Progress));
}
