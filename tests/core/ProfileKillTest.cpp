// The process is killed at random moments while it saves the user record, again and again; the
// entry left behind must always be the last record saved or the one being saved, never lost and
// never unreadable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    std::atomic<bool> started{false};   // the child is in its save loop
    std::atomic<long long> saved{0};    // the last record whose save returned
    std::atomic<long long> writing{0};  // the record being saved now
};

// Forking is far slower under the address sanitizer; it checks the same paths with fewer kills.
#if defined(__SANITIZE_ADDRESS__)
#define TAMBREL_KILL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBREL_KILL_TEST_ASAN 1
#endif
#endif
#ifdef TAMBREL_KILL_TEST_ASAN
constexpr int kKills = 200;
#else
constexpr int kKills = 1000;
#endif
}  // namespace

class ProfileSaveKill : public ProfileFixture {};

TEST_F(ProfileSaveKill, KilledDuringSavesLeavesTheLastOrTheOneBefore) {
    void* page = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    auto* progress = new (page) Progress;

    // A record of a player some way into the game, so that a write takes a while.
    profile()->LoadLocalUserData();
    for (int i = 0; i < 150; ++i) record().listHightScore.push_back({"Song number " + std::to_string(i), i * 37, 3, 2});
    ASSERT_TRUE(profile()->SaveLocalUserData());  // also works out the store's key before the children fork

    // Kill moments spread over about three saves, whatever this disk's sync costs.
    using Clock = std::chrono::steady_clock;
    auto timed = Clock::now();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(profile()->SaveLocalUserData());
    long long saveMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - timed).count() / 10;
    std::mt19937 rng(20260101);
    int spread = static_cast<int>(std::clamp<long long>(3 * saveMicros, 500, 20000));
    std::uniform_int_distribution<int> delayMicros(0, spread);
    int inFlight = 0, lastLanded = 0;
    long long before = 0;
    auto started = Clock::now();
    for (int k = 0; k < kKills; ++k) {
        progress->started = false;
        progress->writing = progress->saved.load();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            progress->started = true;
            for (long long n = progress->saved.load() + 1;; ++n) {
                progress->writing = n;
                record().coin = static_cast<int>(n);
                ProfileManager::Instance()->SaveLocalUserData();
                progress->saved = n;
            }
        }
        // The random moment is counted from the start of the save loop, not from the fork.
        for (int wait = 0; !progress->started && wait < 20000; ++wait) usleep(50);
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
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    int leftovers = 0;
    for (auto& entry : std::filesystem::directory_iterator(folder.Path()))
        leftovers += entry.path().filename().string().rfind(".user_data.", 0) == 0;
    std::cout << "[ProfileSaveKill] " << kKills << " kills in " << seconds << " s (a save takes " << saveMicros
              << " us), " << before << " saves completed, "
              << inFlight << " kills during a save (" << lastLanded << " after its rename), 0 lost or unreadable, "
              << leftovers << " temp files left by killed writes" << std::endl;
    EXPECT_GT(inFlight, kKills / 2) << "the kills should mostly land during a save";
    munmap(page, sizeof(Progress));
}
