// The daily gift and the exchange offers, driven through the home screen's popup layer.
#include "ResultTestSupport.h"

#include "core/DateText.h"
#include "platform/storage/Prefs.h"
#include "progression/CSVParser.h"
#include "progression/UIPopUpDailyReward.h"

using namespace result_test;

namespace {

TEST(CSVParser, ReadsTables) {
    struct Case {
        const char* name;
        const char* text;
        size_t rows;
        std::function<void(const std::vector<CSVParser::Row>&)> check;
    };
    // A field becomes an int if it can, then a float, and otherwise stays text; std::get throws if
    // the type is not the expected one. A line with an empty first field is dropped whole, while
    // an empty last field is kept as an empty string. The byte-order mark is a literal of its own
    // because the A after it is a hex digit and would be read as part of the escape. That case
    // also ends without a line break, and its last row still counts.
    const Case cases[] = {
        {"numbers and text", "A,B,C\n1,2.5,x\n", 1,
         [](auto& r) {
             EXPECT_EQ(std::get<int>(r[0].at("A")), 1);
             EXPECT_FLOAT_EQ(std::get<float>(r[0].at("B")), 2.5f);
             EXPECT_EQ(std::get<std::string>(r[0].at("C")), "x");
         }},
        {"a quoted comma stays in its field", "A,B\n1,\"x, y\"\n", 1,
         [](auto& r) { EXPECT_EQ(std::get<std::string>(r[0].at("B")), "x, y"); }},
        {"an empty first field skips the line", "A,B\n,2\n3,4\n", 1,
         [](auto& r) { EXPECT_EQ(std::get<int>(r[0].at("A")), 3); }},
        {"values past the header are dropped", "A,B,C\n1,2,3,4\n", 1, [](auto& r) { EXPECT_EQ(r[0].size(), 3u); }},
        {"a trailing empty field is kept", "A,B,C\n1,2,\n", 1,
         [](auto& r) { EXPECT_EQ(std::get<std::string>(r[0].at("C")), ""); }},
        {"a byte-order mark and CRLF", "\xEF\xBB\xBF" "A,B\r\n1,2\r\n5,6", 2,
         [](auto& r) { EXPECT_EQ(std::get<int>(r[1].at("B")), 6); }},
        {"a header alone", "A,B\n", 0, [](auto&) {}},
        {"nothing", "", 0, [](auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = CSVParser::Parse(c.text);
        // Has to stop the test on a mismatch, since the checks index into rows that would not be
        // there.
        ASSERT_EQ(rows.size(), c.rows);
        c.check(rows);
    }
}

TEST(CSVParser, TheBuiltInDailyTableHasSevenDays) {
    auto rows = CSVParser::ReadResources(UIPopUpDailyReward::PATH_DATA);
    ASSERT_EQ(rows.size(), 7u);
    // The sum only demands that every day pays something, in whichever of the three kinds.
    for (auto& r : rows) EXPECT_GT(CSVParser::Int(r, "Coin") + CSVParser::Int(r, "Diamond") + CSVParser::Int(r, "Life"), 0);
}

struct DailyGift : ResultFixture {
    void SetUp() override {
        ResultFixture::SetUp();
        // The template must be registered before Open can create a popup from it, and the scene
        // supplies the popup manager that Open asks for.
        UIPopUpDailyReward::RegisterTemplate();
        OpenBarScene();
    }
    UIPopUpDailyReward* Open(int k, bool taken = false) {
        eng::GameObject* go = UIPopUpManager::Instance()->CreatePopUp(UIPopUpDailyReward::TEMPLATE);
        auto* popup = go->GetComponent<UIPopUpDailyReward>();
        // The day's state is set by hand in place of the stored one: the current date text, an
        // underscore and the streak index, so Open(2) ends in "_2". UpdateView then has to run, as
        // the cells take their state from these fields.
        popup->indexAndDay = DateText::Now() + "_" + std::to_string(k);
        popup->isTakeToday = taken;
        popup->UpdateView();
        Frames(30);
        return popup;
    }
    std::string Day(int i) { return ui->GetText(P + "Days/Content/Day" + std::to_string(i) + "/TextDay"); }
    const std::string P = "UI_PopUp_DailyReward/Panel/";
};

TEST_F(DailyGift, TheFirstClaimEverShowsTodayAndTomorrow) {
    auto* popup = Open(0);
    EXPECT_EQ(Day(0), "Today");
    EXPECT_EQ(Day(1), "Tomorrow");
    // Only the current day and the one after it are named; later cells leave the label blank.
    EXPECT_EQ(Day(2), "");
    EXPECT_EQ(popup->currentItem.Get(), popup->items[0].Get());
    EXPECT_EQ(popup->items[3]->state, DailyRewardType::Unclaimable);
}

TEST_F(DailyGift, AStreakPastTheTableClaimsTheLastDay) {
    auto* popup = Open(12);
    // The seven cells have indexes 0 to 6, and a streak of 12 is held at 6. Wrapping around would
    // give 12 % 7 = 5, the cell that must already be claimed here.
    EXPECT_EQ(popup->currentItem.Get(), popup->items[6].Get());
    EXPECT_EQ(popup->items[5]->state, DailyRewardType::Claimed);
}

TEST_F(DailyGift, TheClaimPaysAtOnceAndOnlyOnce) {
    auto* popup = Open(2);
    auto* cell = popup->currentItem.Get();
    ASSERT_NE(cell, nullptr);
    // Taken before the claim, so the checks compare differences and do not depend on what the
    // profile starts with.
    const int coins = record().coin, diamonds = record().diamond, lives = record().life;
    ASSERT_TRUE(ui->Click(P + "ButtonClaim"));
    Frames();
    // Paid and recorded at the claim, before the tap that collects.
    EXPECT_EQ(record().coin, coins + cell->coinReward);
    EXPECT_EQ(record().diamond, diamonds + cell->diamondReward);
    EXPECT_EQ(record().life, lives + cell->lifeReward);
    // The stored text is the popup's own, date and index together, which marks the day as taken
    // even if the popup is never closed.
    EXPECT_EQ(eng::Prefs::GetString(PlayerPrefDefine::DAILY_REWARD), popup->indexAndDay);
    EXPECT_TRUE(popup->canTakeGift);
    // Called directly, past the button, to show that the handler refuses a second claim by itself.
    // The tap on GiftTake afterwards only closes the popup and adds nothing.
    popup->OnButtonClaim();
    EXPECT_EQ(record().coin, coins + cell->coinReward);
    ui->Click(P + "GiftTake");
    Frames(30);
    EXPECT_FALSE(Shown("UI_PopUp_DailyReward"));
    EXPECT_EQ(record().coin, coins + cell->coinReward);
}

TEST_F(DailyGift, ExchangesTakeThePriceOnceAndPay) {
    Open(0, true);
    // Find is given the full path from the canvas, whereas the ui helper gets by with the shorter
    // one in P.
    auto* offer = eng::GameObject::Find("Canvas/PopUps/Container/UI_PopUp_DailyReward/Panel/Exchange/Exchange2");
    ASSERT_NE(offer, nullptr);
    auto* exchange = offer->GetComponent<UIExchangeItem>();
    ASSERT_EQ(exchange->sourceItem.Type, ExchangeEnum::Coin);
    const int price = exchange->sourceItem.Value;
    // One coin short of the price: the offer must leave both balances as they were, without taking
    // part of the price.
    profile()->SetCoin(price - 1);
    profile()->SetLife(3);
    exchange->OnExchange();
    EXPECT_EQ(record().coin, price - 1);
    EXPECT_EQ(record().life, 3);
    // Exactly the price is enough. The first press brings the coins to 0, so the second one fails
    // the same check as above and the lives are paid once.
    profile()->SetCoin(price);
    exchange->OnExchange();
    exchange->OnExchange();  // a second press in the same frame finds the coins gone
    EXPECT_EQ(record().coin, 0);
    EXPECT_EQ(record().life, 3 + exchange->targetItem.Value);
}

}  // namespace
