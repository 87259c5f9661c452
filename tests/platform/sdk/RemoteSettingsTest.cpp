/*
 * Pushes a set of typed settings, reads them back by kind, and checks when the completion runs and
 * what it reports. Settings and dispatcher queue belong to the whole process, so both are emptied
 * first, and the queue is drained by hand to let a completion through.
 */
#include <gtest/gtest.h>

#include "platform/engine/Dispatcher.h"
#include "platform/sdk/RemoteSettings.h"

using namespace eng;

TEST(SdkRemoteSettings, ValuesByKindAndACompletionThroughTheDispatcher) {
    RemoteSettings::Reset();
    Dispatcher::Clear();
    int calls = 0;
    bool changedSeen = false;
    RemoteSettings::AddCompleted([&](bool fromServer, bool changed, int response) {
        ++calls;
        changedSeen = changed;
        EXPECT_TRUE(fromServer);
        EXPECT_EQ(response, 200);
    });
    RemoteSettings::Update({{"update_new_game", true}, {"link_new_game", std::string("https://x.org")}, {"n", 3}});
    EXPECT_EQ(calls, 0);  // delivered on the main thread, not inside the call
    Dispatcher::Drain();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(changedSeen);
    EXPECT_TRUE(RemoteSettings::GetBool("update_new_game"));
    EXPECT_EQ(RemoteSettings::GetString("link_new_game"), "https://x.org");
    EXPECT_EQ(RemoteSettings::GetInt("n", -1), 3);
    // An integer setting also answers a float read: 3 comes back as 3.0.
    EXPECT_FLOAT_EQ(RemoteSettings::GetFloat("n"), 3.0f);
    // A key of another kind, or an absent one, gives the default.
    EXPECT_EQ(RemoteSettings::GetInt("link_new_game", -1), -1);
    EXPECT_EQ(RemoteSettings::GetInt("cfg_default_themes_ingame", -1), -1);
    // The same values again. changedSeen is still true from the first update, so finding it false
    // proves that the completion ran a second time and reported no difference.
    RemoteSettings::Update({{"update_new_game", true}, {"link_new_game", std::string("https://x.org")}, {"n", 3}});
    Dispatcher::Drain();
    EXPECT_FALSE(changedSeen);
    RemoteSettings::Reset();
}
