/*
 * Loads a small CSV table and checks term lookup, the choice of language, change listeners and
 * right-to-left text. A lookup tries the wanted language, then English, and gives an unknown term
 * back as it is. The start language is picked while the table loads, so the stored preference and
 * the device code must be set before LoadText. Localization, Prefs and Host keep static state,
 * which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/Host.h"
#include "platform/localization/Localization.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Prefs.h"

using namespace eng;

namespace {
// A header cell is a language code and a name. The rows include empty cells, doubled quotes, a
// comma and a line break inside quotes, a \r\n ending, a blank line and a repeated term.
const char* kTable =
    "Term,en:English,vi:Tiếng Việt,fr:Français\n"
    "HELLO,Hello,Xin chào,Bonjour\n"
    "ONLY_EN,Only English,,\n"
    "QUOTED,\"Say \"\"hi\"\", then, go\",\"Dòng 1\nDòng 2\",\r\n"
    "SCORE,Best: {0},Cao nhất: {0},Meilleur : {0}\n"
    "\n"
    "HELLO,Duplicate,Lặp,Doublon\n";

struct LocalizationLibrary : ::testing::Test {
    // As a member it is built before SetUp runs, so the folder is in place when the preferences
    // are reloaded.
    ScopedDataFolder folder;
    void SetUp() override {
        Localization::Reset();
        Prefs::Reload();
        // Without a fixed code the locale of the machine could decide the start language.
        Host::SetLanguageCode("en");
        ASSERT_TRUE(Localization::LoadText(kTable));
    }
    void TearDown() override {
        Localization::Reset();
        Prefs::Reload();
        Host::SetLanguageCode("");
    }
};
}  // namespace

TEST_F(LocalizationLibrary, LanguagesAndTermsInTableOrder) {
    EXPECT_EQ(Localization::GetAllLanguages(), (std::vector<std::string>{"English", "Tiếng Việt", "Français"}));
    EXPECT_EQ(Localization::GetAllLanguagesCode(), (std::vector<std::string>{"en", "vi", "fr"}));
    // The repeated HELLO is listed once, and the blank line adds no term.
    EXPECT_EQ(Localization::GetTermsList(), (std::vector<std::string>{"HELLO", "ONLY_EN", "QUOTED", "SCORE"}));
    EXPECT_EQ(Localization::GetTranslation("HELLO"), "Hello");  // the first row of a doubled term counts
    EXPECT_EQ(Localization::GetTranslation("QUOTED"), "Say \"hi\", then, go");
    // The last argument picks a language for this call alone; the current one stays English.
    EXPECT_EQ(Localization::GetTranslation("QUOTED", true, 0, true, "vi"), "Dòng 1\nDòng 2");
}

TEST_F(LocalizationLibrary, MissingTranslationFallsBackToEnglishAndUnknownTermIsItself) {
    ASSERT_TRUE(Localization::SetLanguage("vi"));
    EXPECT_EQ(Localization::GetTranslation("HELLO"), "Xin chào");
    EXPECT_EQ(Localization::GetTranslation("ONLY_EN"), "Only English");
    EXPECT_EQ(Localization::GetTranslation("QUOTED", true, 0, true, "fr"), "Say \"hi\", then, go");  // a short row
    EXPECT_EQ(Localization::GetTranslation("NO_SUCH_TERM"), "NO_SUCH_TERM");
    std::string out;
    // This is how a caller notices a missing term, since GetTranslation returns the name as if it
    // were a text.
    EXPECT_FALSE(Localization::TryGetTranslation("NO_SUCH_TERM", out));
    EXPECT_EQ(Localization::GetFormatted("SCORE", 1250), "Cao nhất: 1250");
}

TEST_F(LocalizationLibrary, SwitchingStoresTheChoiceAndTellsListenersOnlyOnChange) {
    int heard = 0;
    int id = Localization::AddLanguageChanged([&] { ++heard; });
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    // A language can be given by name or by code, but the preference stores the code.
    EXPECT_TRUE(Localization::SetLanguage("Français"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "fr");
    EXPECT_EQ(Prefs::GetString(Localization::kLanguagePrefKey), "fr");
    Prefs::Reload();  // as after a restart
    Localization::Reset();
    ASSERT_TRUE(Localization::LoadText(kTable));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "fr");
    // Reset dropped the first listener. Were it still there, the switch to English at the end
    // would raise heard to 2.
    id = Localization::AddLanguageChanged([&] { ++heard; });
    EXPECT_EQ(heard, 1);
    // Choosing the current language again succeeds but tells nobody.
    EXPECT_TRUE(Localization::SetLanguage("fr"));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguageCode(), "fr");
    Localization::RemoveLanguageChanged(id);
    Localization::SetLanguage("en");
    EXPECT_EQ(heard, 1);
}

TEST_F(LocalizationLibrary, FirstLanguageIsTheStoredOneThenTheDevicesThenEnglish) {
    struct Case {
        // A code the table lacks is passed over: a stored xx gives way to the device's vi, and a
        // device set to de ends at en.
        const char *stored, *device, *expected;
    } cases[] = {{"vi", "fr", "vi"}, {"", "fr", "fr"}, {"xx", "vi", "vi"}, {"", "de", "en"}, {"", "", "en"}};
    for (auto& c : cases) {
        Localization::Reset();
        Prefs::SetString(Localization::kLanguagePrefKey, c.stored);
        Host::SetLanguageCode(c.device);
        ASSERT_TRUE(Localization::LoadText(kTable));
        EXPECT_EQ(Localization::CurrentLanguageCode(), c.expected) << c.stored << "/" << c.device;
    }
}

TEST_F(LocalizationLibrary, ABrokenTableKeepsTheOldOne) {
    // The tables are an empty one, one with no language column and one whose quote is never
    // closed.
    for (const char* bad : {"", "Term\nHELLO\n", "Term,en\nX,\"never closed\n"}) {
        std::string error;
        EXPECT_FALSE(Localization::LoadText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // A failed load must leave the table from SetUp in use.
    EXPECT_EQ(Localization::GetTranslation("HELLO"), "Hello");
}

TEST(LocalizationRtl, LeftToRightLanguagesAreUntouchedAndRightToLeftReversed) {
    EXPECT_FALSE(Localization::IsRTL("en"));
    EXPECT_FALSE(Localization::IsRTL("vi"));
    EXPECT_TRUE(Localization::IsRTL("ar"));
    EXPECT_TRUE(Localization::IsRTL("he-IL"));
    // With true, runs of digits keep their order while the rest is reversed; with false they are
    // reversed too.
    EXPECT_EQ(Localization::ApplyRTLfix("abc 123", 0, true), "123 cba");
    EXPECT_EQ(Localization::ApplyRTLfix("abc 123", 0, false), "321 cba");
    // The text is cut into lines of 2 first and each line is then reversed, so ab still comes
    // before cd. Reversing first would put dc on top.
    EXPECT_EQ(Localization::ApplyRTLfix("abcd", 2, true), "ba\ndc");
    // The letters swap places, but the two bytes of each stay in order; a reversal by bytes would
    // break the UTF-8.
    EXPECT_EQ(Localization::ApplyRTLfix("\xD7\xA9\xD7\x9C", 0, true), "\xD7\x9C\xD7\xA9");  // two Hebrew letters
}
