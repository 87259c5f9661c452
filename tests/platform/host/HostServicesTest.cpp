/*
 * Checks which addresses the host opens, where the language and country codes come from, and how
 * the region check replies. Host and RegionCheck keep static state, so the fixtures put back
 * codes, environment variables and region settings around their tests. A region request answers
 * through a callback on another thread, so a test calls WaitIdle before it reads the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/host/Host.h"
#include "platform/host/RegionCheck.h"

using namespace eng;

TEST(HostUrl, OnlyWebAddressesAreOpened) {
    // The refused rows cover other schemes, a web scheme without a host, white space inside the
    // address, text that looks like an option, and addresses with no scheme. Letter case in the
    // scheme does not matter.
    struct Case {
        const char* url;
        bool safe;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Terms?x=1#top", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"--help", false},
        {"", false},
        {"example.org", false},
    };
    Host::ClearOpenedUrls();
    // The check and the opening are both tried on each row, so the two cannot come to differ. Only
    // the three accepted rows may end up in the opened list.
    for (auto& c : cases) {
        EXPECT_EQ(Host::IsSafeWebUrl(c.url), c.safe) << c.url;
        EXPECT_EQ(Host::OpenURL(c.url), c.safe) << c.url;
    }
    auto opened = Host::OpenedUrls();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://example.org/privacy");
}

class HostLocale : public ::testing::Test {
protected:
    // Empty codes remove the overrides, so later tests read the environment again.
    void TearDown() override {
        Host::SetCountryCode("");
        Host::SetLanguageCode("");
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    void SetEnv(const std::string& name, const char* value) {
        // Only the value from before the test is saved. The test sets LANG once per row, and
        // saving each time would restore the previous row's value instead.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name.c_str(), value, 1);
        else unsetenv(name.c_str());
    }
    // An empty optional marks a variable that was not set at all, which is not the same as one set
    // to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(HostLocale, CodesComeFromTheEnvironmentUnlessSet) {
    // A locale name is split at the underscore, and an encoding or modifier is cut off: de_DE@euro
    // gives de and DE. LC_ALL wins over LANG, and the C and POSIX locales name no language.
    struct Case {
        const char *all, *lang, *language, *country;
    } cases[] = {
        {nullptr, "vi_VN.UTF-8", "vi", "VN"},
        {nullptr, "de_DE@euro", "de", "DE"},
        {"es_ES.UTF-8", "en_US.UTF-8", "es", "ES"},
        {nullptr, "fr", "fr", ""},
        {nullptr, "C.UTF-8", "", ""},
        {nullptr, "POSIX", "", ""},
        {nullptr, nullptr, "", ""},
    };
    // By POSIX rules LC_MESSAGES ranks between LC_ALL and LANG, so a value from the machine could
    // outrank a row's LANG.
    SetEnv("LC_MESSAGES", nullptr);
    for (auto& c : cases) {
        SetEnv("LC_ALL", c.all);
        SetEnv("LANG", c.lang);
        EXPECT_EQ(Host::LanguageCode(), c.language) << (c.lang ? c.lang : "-");
        EXPECT_EQ(Host::CountryCode(), c.country) << (c.lang ? c.lang : "-");
    }
    // Codes set by hand are brought to their usual case, upper for countries and lower for
    // languages.
    Host::SetCountryCode("vn");
    Host::SetLanguageCode("VI");
    EXPECT_EQ(Host::CountryCode(), "VN");
    EXPECT_EQ(Host::LanguageCode(), "vi");
    EXPECT_TRUE(Host::IsEuCountry("fr"));
    EXPECT_FALSE(Host::IsEuCountry("VN"));
    EXPECT_FALSE(Host::IsEuCountry(""));
}

class HostRegion : public ::testing::Test {
protected:
    void SetUp() override { RegionCheck::Reset(); }
    void TearDown() override { RegionCheck::Reset(); }

    // Collects one request's reply. The lock is needed because the reply writes from another
    // thread.
    struct Got {
        std::mutex m;
        int calls = 0;
        bool isError = false, isEu = false;
        std::thread::id thread;
    };
    // The closure keeps only a reference, so g has to live until the reply has come or Reset has
    // dropped it.
    RegionCheck::Reply Into(Got& g) {
        return [&g](bool err, bool eu) {
            std::lock_guard<std::mutex> lock(g.m);
            ++g.calls;
            g.isError = err;
            g.isEu = eu;
            g.thread = std::this_thread::get_id();
        };
    }
};

TEST_F(HostRegion, EachSettingRepliesOnAnotherThread) {
    struct Case {
        const char* setting;
        bool isError, isEu;
    } cases[] = {{"EU", false, true}, {"outside", false, false}, {"unknown", true, false}};
    for (auto& c : cases) {
        ASSERT_TRUE(RegionCheck::SetRegion(c.setting));
        RegionCheck::SetReplyDelay(0);
        Got g;
        RegionCheck::Request("pub-1", Into(g));
        // This has to come before g goes out of scope at the end of the loop body, as well as
        // before the checks.
        RegionCheck::WaitIdle();
        std::lock_guard<std::mutex> lock(g.m);
        EXPECT_EQ(g.calls, 1) << c.setting;
        EXPECT_EQ(g.isError, c.isError) << c.setting;
        EXPECT_EQ(g.isEu, c.isEu) << c.setting;
        EXPECT_NE(g.thread, std::this_thread::get_id()) << c.setting;
    }
    EXPECT_FALSE(RegionCheck::SetRegion("mars"));
    // A refused name leaves the region as the last row set it.
    EXPECT_EQ(RegionCheck::Region(), "unknown");
    EXPECT_EQ(RegionCheck::RequestCount(), 3);
}

TEST_F(HostRegion, HeldRepliesComeOnlyWhenReleasedAndResetDropsThem) {
    RegionCheck::SetRegion("outside");
    // A negative delay holds replies back until ReleaseHeld, and WaitIdle returns even though one
    // is still held.
    RegionCheck::SetReplyDelay(-1);
    Got g;
    RegionCheck::Request("pub-1", Into(g));
    RegionCheck::WaitIdle();
    EXPECT_EQ(g.calls, 0);
    RegionCheck::ReleaseHeld();
    RegionCheck::WaitIdle();
    EXPECT_EQ(g.calls, 1);

    Got dropped;
    RegionCheck::Request("pub-1", Into(dropped));
    RegionCheck::Reset();
    // Reset has thrown the held reply away, so there is nothing left to release.
    RegionCheck::ReleaseHeld();
    RegionCheck::WaitIdle();
    EXPECT_EQ(dropped.calls, 0);
}

TEST_F(HostRegion, ResetCancelsAReplyStillWaitingOutItsDelay) {
    RegionCheck::SetRegion("EU");
    RegionCheck::SetReplyDelay(30);
    Got g;
    RegionCheck::Request("pub-1", Into(g));
    RegionCheck::Reset();  // must not wait 30 s
    EXPECT_EQ(g.calls, 0);
}
