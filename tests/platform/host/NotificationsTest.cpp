/*
 * Checks how local notifications are scheduled, fall due and reach the desktop. Schedule keeps one
 * entry per id, and ShowDue takes the current time as an argument and returns how many entries it
 * has just shown. With desktop display on, it also starts notify-send, which is looked up through
 * PATH, so a test can put its own script there. The state is static and is reset before and after
 * each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/host/Notifications.h"

using namespace eng;

namespace {

struct NotificationsFixture : ::testing::Test {
    void SetUp() override { LocalNotifications::Reset(); }
    void TearDown() override { LocalNotifications::Reset(); }
    static LocalNotification Note(int id, int64_t at, const std::string& title = "T") {
        LocalNotification n;
        n.id = id;
        n.title = title;
        n.text = "text";
        n.fireAtUtcMillis = at;
        return n;
    }
};

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

using HostNotifications = NotificationsFixture;

TEST_F(HostNotifications, ScheduleReplacesTheSameIdAndClearForgetsAll) {
    LocalNotifications::Schedule(Note(1, 100, "first"));
    LocalNotifications::Schedule(Note(2, 200));
    LocalNotifications::Schedule(Note(1, 300, "again"));
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 2u);
    // The replaced entry moves to the end: scheduling 1, 2, 1 leaves 2 and then the new 1.
    EXPECT_EQ(pending[1].title, "again");
    EXPECT_EQ(pending[1].fireAtUtcMillis, 300);
    LocalNotifications::ClearAll();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // This counts calls to ClearAll, not the two entries it removed.
    EXPECT_EQ(LocalNotifications::ClearCount(), 1);
}

TEST_F(HostNotifications, ANotificationFallsDueOnceAtItsTime) {
    LocalNotifications::Schedule(Note(1, 1000));
    // The due time is inclusive: 999 is too early and 1000 shows it. The entry then stays in the
    // list marked as shown, so 5000 does not show it again.
    EXPECT_EQ(LocalNotifications::ShowDue(999), 0);
    EXPECT_EQ(LocalNotifications::ShowDue(1000), 1);
    EXPECT_EQ(LocalNotifications::ShowDue(5000), 0);
    EXPECT_TRUE(LocalNotifications::Pending()[0].shown);
}

// The desktop service gets the title and text as plain arguments: no shell reads them, and a
// title that looks like an option stays a title.
TEST_F(HostNotifications, TheDesktopServiceGetsAFixedArgumentList) {
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("tambrel-notify-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto out = dir / "args.txt";
    auto marker = dir / "injected";
    {
        // The script writes one argument per line to a temporary name and renames it last, so
        // args.txt is complete as soon as it exists.
        std::ofstream script(dir / "notify-send");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(dir / "notify-send", std::filesystem::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes first so that this script wins over an installed notify-send. The old path
    // stays behind it because the script itself needs mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    LocalNotifications::SetShowOnDesktop(true);
    // A shell reading this title would run touch and create the marker.
    LocalNotification n = Note(1, 0, "--help $(touch " + marker.string() + ")");
    n.text = "line one\nline two";
    LocalNotifications::Schedule(n);
    EXPECT_EQ(LocalNotifications::ShowDue(1), 1);
    // The script is a process of its own and may finish after ShowDue returns, so wait up to 200 *
    // 10 ms = 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // PATH is put back before the ASSERT, which leaves the function when it fails.
    setenv("PATH", oldPath.c_str(), 1);

    ASSERT_TRUE(std::filesystem::exists(out));
    // The -- ends the options before the title, and the line break in the text arrives as a space.
    EXPECT_EQ(ReadAll(out), "--app-name=Tambrel\n--\n--help $(touch " + marker.string() + ")\nline one line two\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove_all(dir);
}

TEST_F(HostNotifications, AMissingDesktopServiceIsNoFailure) {
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "/nonexistent-tambrel", 1);
    LocalNotifications::SetShowOnDesktop(true);
    LocalNotifications::Schedule(Note(1, 0));
    // The entry counts as shown although no program could be found.
    EXPECT_EQ(LocalNotifications::ShowDue(1), 1);
    setenv("PATH", oldPath.c_str(), 1);
}
