/*
 * Checks the built-in translations against a fixed list of term names: coverage in each language,
 * surviving placeholders, and the accessor functions of ScriptLocalization. The list is compared
 * by position, both with the start of the table and with the rows that TAMBREL_SCRIPT_TERMS
 * expands to, so its order matters as much as its content. Localization is reached through static
 * calls, so the fixture resets it around each test and starts from English. Otherwise a language
 * chosen in one test could carry over into the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/ScriptLocalization.h"
#include "platform/localization/Localization.h"

using namespace Velmoor::Tambrel;
using eng::Localization;

namespace {
// The game's terms as its screens name them, misspellings included.
const std::vector<std::string> kTerms = {
    "NEW_BEST_SCORE", "NEW_BEST_SPEED", "LEVEL_REQUIRED", "HIGHEST_SPEED", "HIGHEST_SCORE", "START",
    "NEED_SCORE_TO_STAR", "NEED_SCORE_TO_HIGHEST", "GET_MORE_SCORE", "ON", "OFF", "AUTO", "NORMAL", "LOADING",
    "LAST_UPDATE", "WIN", "LOSE", "UPLOAD", "PLAY", "LEVEL", "SONG_UNLOCKED", "ACHIEVEMENT", "NOTI_ACHIEVEMENT",
    "GO_COMPLETE_ACHIEVEMENT", "FAILED", "NO_ADS_AVAILABLE", "CONNECTION", "NO_NETWORK_AVAILABLE", "PLAY_FAILED",
    "NOTICE_BUY_THEMES", "ROOM_NOT_VALID", "ROOM_IS_PLAYING", "ROOM_FULL", "CANT_PLAY_GAME", "NEED_PLAYER_TO_START",
    "ONLY_HOST_CAN_START_GAME", "JOIN_ROOM_FAILED", "BUY_FAILED", "NOT_ENOUGHT_COIN", "NOT_ENOUGHT_COIN_ACTION",
    "NOT_ENOUGHT_LIFE", "GO_BUY_LIFE", "NOT_ENOUGHT_DIAMOND", "NOT_ENOUGHT_DIAMOND_ACTION", "LOGIN_FAILED",
    "NOTICE_LOGIN_FAILED", "SUCCESS", "SCORE_TO_CLEAR_LEVEL", "FREE", "REACHED_THE_END_LUCKY_SPIN",
    "YOU_CANT_VISIT_YOUR_HOME", "GIFT", "GIFT_SEND_DETAIL", "NEW_CHALLENGE", "THEIR_TURN", "YOU_WON", "YOU_LOSE",
    "DRAW", "YOU_NEED_SIGN_IN_FACEBOOK", "SIGN_IN", "DAY_7_LOGIN", "COLLECTED", "CANT_USE_ITEM",
    "VIEW_ADS_TO_USE_ITEM", "DAILY_TO_USE_ITEM", "COLLECTION_TO_USE_ITEM", "VIEW_ADS", "VIEW_ADS_FAILED",
    "TAP_TILES_FAILED", "TAP_TILES_SUCCESS", "YOU_HAVE_NOT_UNLOCKED_FEATURE", "CONGRATION_UNLOCK_NEW_FEATURE",
    "GET_N_ITEMS", "GET_N_SCORE", "GET_N_TIMES_PERFECT", "GET_N_COMBO_PERFECT", "GET_ATLEAST_ONE_STAR",
    "COLLECT_SET_EVENT_DESCIPTION", "LUXURY_SET", "DAY_TO_LEFT", "REQUIRED", "THANKS_FOR_REVIEW",
    "WRITE_YOUR_FEEDBACK"};

struct LocalizationTerms : ::testing::Test {
    void SetUp() override {
        Localization::Reset();
        Localization::EnsureLoaded();
        Localization::SetLanguage("en");
    }
    void TearDown() override { Localization::Reset(); }
};
}  // namespace

TEST_F(LocalizationTerms, TheBuiltInTableHasEveryTermInEveryLanguage) {
    // Guards the list itself against a dropped or doubled entry. A new game term changes this
    // number, the list and the macro's rows together, at the same position.
    ASSERT_EQ(kTerms.size(), 83u);
    // The game's terms come first, in their order; the table may hold more after them.
    auto table = Localization::GetTermsList();
    // This must stop the test on failure: the next check builds an iterator kTerms.size() entries
    // into the table, which would run past the end of a shorter one.
    ASSERT_GE(table.size(), kTerms.size());
    EXPECT_EQ(std::vector<std::string>(table.begin(), table.begin() + static_cast<long>(kTerms.size())), kTerms);
    auto codes = Localization::GetAllLanguagesCode();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], "en");
    EXPECT_NE(std::find(codes.begin(), codes.end(), "vi"), codes.end());
    // A language's cell is filled when its text is its own: a missing cell would read as English.
    // Words spelled the same in both languages are listed.
    const std::set<std::pair<std::string, std::string>> sameAsEnglish = {{"es", "NORMAL"}};
    // Goes through the whole table, so terms beyond the game's own need translations too. The
    // exemption is per language: Spanish may keep "NORMAL", while Vietnamese must still differ
    // from English.
    for (auto& code : codes)
        for (auto& term : table) {
            std::string text = Localization::GetTranslation(term, true, 0, true, code);
            std::string english = Localization::GetTranslation(term, true, 0, true, "en");
            // A text equal to its own key counts as missing.
            EXPECT_NE(english, term) << term << " has no English text";
            if (code != "en" && !sameAsEnglish.count({code, term})) {
                EXPECT_NE(text, english) << code << " " << term << " is untranslated";
            }
        }
}

TEST_F(LocalizationTerms, FormatsKeepTheirPlaceholderInEveryLanguage) {
    // The value shown to the player replaces {0}; a translation without it would silently drop the
    // number.
    for (auto& code : Localization::GetAllLanguagesCode())
        for (const char* term : {"HIGHEST_SCORE", "LEVEL_REQUIRED", "GET_N_ITEMS", "GET_N_SCORE", "GET_N_TIMES_PERFECT", "GET_N_COMBO_PERFECT"})
            EXPECT_NE(Localization::GetTranslation(term, true, 0, true, code).find("{0}"), std::string::npos) << code << " " << term;
}

TEST_F(LocalizationTerms, EachAccessorReadsTheTermOfItsOwnName) {
    struct Accessor {
        const char* name;
        std::string (*read)();
    };
// Name and function come from one token, so they cannot drift apart: START becomes {"START",
// &ScriptLocalization::START}.
#define TERM_ROW(term) {#term, &ScriptLocalization::term},
    const Accessor accessors[] = {TAMBREL_SCRIPT_TERMS(TERM_ROW)};
#undef TERM_ROW
    // The loop below indexes both lists with one counter, so unequal sizes have to end the test
    // here.
    ASSERT_EQ(std::size(accessors), kTerms.size());
    // With two languages, an accessor stuck on one language's text is caught.
    for (const char* lang : {"en", "vi"}) {
        Localization::SetLanguage(lang);
        for (size_t i = 0; i < kTerms.size(); ++i) {
            EXPECT_EQ(accessors[i].name, kTerms[i]);
            std::string text = accessors[i].read();
            EXPECT_EQ(text, ScriptLocalization::Get(kTerms[i])) << kTerms[i];
            EXPECT_NE(text, kTerms[i]) << kTerms[i] << " has no text";
        }
    }
    Localization::SetLanguage("vi");
    EXPECT_EQ(ScriptLocalization::NOT_ENOUGHT_COIN(), "Không đủ xu.");
    // The language passed in wins over the current one, which is still Vietnamese, and {0} comes
    // back unfilled.
    EXPECT_EQ(ScriptLocalization::Get("HIGHEST_SCORE", true, 0, true, false, nullptr, "es"), "Mejor: {0}");
}
