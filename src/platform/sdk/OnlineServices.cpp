/*
 * Makes the online services on first request and keeps them in one static state, so later calls
 * return the same objects. An empty url selects the embedded kinds, any other text the server's.
 * The database gets a lambda that looks up the player's id through Auth or the access token
 * through Social when it is called, so a sign-in after the database was made still counts.
 */
#include "platform/sdk/OnlineServices.h"

#include <memory>

#include "platform/storage/DataFolder.h"

namespace eng {

namespace {

struct Services {
    std::string url;
    std::unique_ptr<SocialProvider> social;
    std::unique_ptr<CloudAuth> auth;
    std::unique_ptr<RealtimeDatabase> database;
    std::uint64_t folderGeneration = 0;
};

Services& State() {
    static Services s;
    return s;
}

}  // namespace

void OnlineServices::SetServerUrl(const std::string& url) {
    // Services already made were built for the old url, so they go first; references returned
    // earlier dangle from here on.
    Reset();
    State().url = url;
}

const std::string& OnlineServices::ServerUrl() { return State().url; }

SocialProvider& OnlineServices::Social() {
    auto& s = State();
    if (!s.social) s.social = s.url.empty() ? MakeLocalSocialProvider() : MakeServerSocialProvider(s.url);
    return *s.social;
}

CloudAuth& OnlineServices::Auth() {
    auto& s = State();
    if (!s.auth) s.auth = s.url.empty() ? MakeLocalCloudAuth() : MakeServerCloudAuth(s.url);
    return *s.auth;
}

RealtimeDatabase& OnlineServices::Database() {
    auto& s = State();
    // The embedded file follows the data folder (tests change it).
    if (s.database && s.url.empty() && s.folderGeneration != DataFolder::Generation()) s.database.reset();
    if (!s.database) {
        s.folderGeneration = DataFolder::Generation();
        if (s.url.empty()) {
            const auto file = DataFolder::Path() / "realtime.db";
            DataFolder::EnsureParentFolders(file);
            s.database = MakeSqliteDatabase(file.string(), [] {
                // Without a signed-in user the id is the empty string.
                const CloudUserInfo* u = Auth().CurrentUser();
                return u ? u->UserId : std::string();
            });
        } else {
            s.database = MakeRemoteDatabase(s.url, [] { return Social().AccessToken(); });
        }
    }
    return *s.database;
}

void OnlineServices::Reset() {
    auto& s = State();
    // The database goes first because its lambda calls Auth or Social, which would make a new
    // service if theirs were already gone.
    s.database.reset();
    s.auth.reset();
    s.social.reset();
}

}  // namespace eng
