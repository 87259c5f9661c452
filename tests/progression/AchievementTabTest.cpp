// The achievement tab driven as a player would: rows, chains, the claim button and the tabs.
#include "ResultTestSupport.h"

#include "progression/UIAchievementController.h"
#include "home/TopBarView.h"
#include "platform/localization/Localization.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "../support/TextPlacement.h"

using namespace result_test;

namespace {

// Builds a small home scene holding the top bar, the achievement page and the popup layer. Most
// tests log their progress before Open, so the rows are built from it; one logs while the page is
// hidden to check the refresh.
struct AchievementTab : ResultFixture {
    void Open() {
        // Registering only stores the builder; the objects come into being when LoadScene runs it,
        // and the frames after that let the page fill its rows.
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "AchievementScene", [](eng::Scene&) {
            eng::GameObject* canvas = eng::ui::MakeCanvas("Canvas");
            TopBarView::Build(canvas);
            eng::GameObject* page = eng::ui::Node(canvas, "Page");
            page->GetComponent<eng::RectTransform>()->Stretch(0, 0, 0, 260);
            UIAchievementController::Build(page);
            UIPopUpManager::AddTo(canvas);
        });
        eng::SceneManager::LoadScene(SceneIDs::MenuHome);
        Frames();
    }
    AchievementHelper* helper() { return AchievementHelper::Instance(); }
    AchievementHelper::Model Find(const std::string& id) {
        for (auto& a : helper()->GetListAchievements())
            if (a->ID == id) return a;
        return nullptr;
    }
    // The path of the row of the tab that shows the achievement, or "".
    std::string RowOf(int tab, const std::string& id) {
        // A row's place in currentItemList is also the number in its object's name, which is how
        // the path is put together. Rows without data are passed over. A row can change its
        // achievement after a claim, so the path must be asked for again.
        auto* list = UIAchievementController::Instance()->tabView[tab].Get();
        for (size_t i = 0; i < list->currentItemList.size(); ++i)
            if (list->currentItemList[i]->Data && list->currentItemList[i]->Data->ID == id)
                return "Canvas/Page/UIAchievement/Tab" + std::to_string(tab) + "/Content/Row" + std::to_string(i);
        return "";
    }
};

TEST_F(AchievementTab, RowsShowProgressAndAChainShowsItsFirstUnclaimedMember) {
    helper()->LogAchievement(AchievementHelper::PLAY_SONG, 13, false);
    Open();
    ui->Click("Canvas/Page/UIAchievement/Tabs/ButtonTab2");
    Frames();
    std::string row = RowOf(2, "play10");
    ASSERT_NE(row, "");
    // 13 plays against a target of 10: the text stops at the target.
    EXPECT_EQ(ui->GetText(row + "/Panel/TextPercent"), "10/10");
    // Claiming the first link of the chain moves the row on to the second.
    profile()->SetDiamond(0);
    ASSERT_TRUE(ui->Click(row + "/Panel/ButtonClaim"));
    Frames();
    EXPECT_EQ(profile()->Diamond(), 2);
    // A chain takes up a single row, so play10 is nowhere in the tab once play50 has taken its
    // place.
    EXPECT_EQ(RowOf(2, "play10"), "");
    row = RowOf(2, "play50");
    ASSERT_NE(row, "");
    EXPECT_EQ(ui->GetText(row + "/Panel/TextPercent"), "13/50");
    // The button stays visible on a locked row on purpose of the next step: pressing it opens a
    // popup and leaves the balance alone.
    EXPECT_TRUE(ui->IsActive(row + "/Panel/ButtonClaim"));
    // Pressing the claim of a row that is not unlocked pays nothing and explains why.
    ui->Click(row + "/Panel/ButtonClaim");
    Frames();
    EXPECT_EQ(profile()->Diamond(), 2);
    EXPECT_TRUE(UIPopUpManager::Instance()->AnyPopUpShown());
}

TEST_F(AchievementTab, AFullyClaimedChainShowsItsFirstMemberAsDone) {
    // 60 is past the targets of all three links, so each of them can be claimed before the tab
    // opens.
    helper()->LogAchievement(AchievementHelper::PLAY_ONLINE, 60, false);
    for (const char* id : {"online1", "online10", "online50"}) helper()->ClaimAchievement(Find(id), {});
    Open();
    ui->Click("Canvas/Page/UIAchievement/Tabs/ButtonTab2");
    Frames();
    // With no unclaimed member left to show, the row falls back to the first one and hides both
    // its button and its progress bar.
    std::string row = RowOf(2, "online1");
    ASSERT_NE(row, "");
    EXPECT_FALSE(ui->IsActive(row + "/Panel/ButtonClaim"));
    EXPECT_FALSE(ui->IsActive(row + "/Panel/SliderPercent"));
}

TEST_F(AchievementTab, ADoubleClaimPaysOnceAndTheMarkGoesAway) {
    helper()->LogAchievement(AchievementHelper::SONG_3_CROWN_DAILY, 1, false);
    Open();
    EXPECT_TRUE(ui->IsActive("Canvas/TopBar/Bar/ButtonProfile/NotifyAchievement"));
    std::string row = RowOf(0, "dailyCrown");
    ASSERT_NE(row, "");
    profile()->SetDiamond(5);
    ui->Click(row + "/Panel/ButtonClaim");
    // No frame passes between the two clicks, so the second arrives before the interface has had a
    // chance to refresh. The claim itself has to refuse it: 5 + 3 = 8, not 11.
    ui->Click(row + "/Panel/ButtonClaim");
    Frames();
    EXPECT_EQ(profile()->Diamond(), 8);
    EXPECT_FALSE(ui->IsActive(row + "/Panel/ButtonClaim"));
    // dailyCrown was the only achievement waiting for a claim, so the mark in the top bar goes out
    // with it.
    EXPECT_FALSE(ui->IsActive("Canvas/TopBar/Bar/ButtonProfile/NotifyAchievement"));
}

TEST_F(AchievementTab, ReopeningTheTabShowsTheNewProgress) {
    Open();
    std::string row = RowOf(0, "dailyStars");
    ASSERT_NE(row, "");
    EXPECT_EQ(ui->GetText(row + "/Panel/TextPercent"), "0/2");
    auto* tab = UIAchievementController::Instance()->gameObject();
    tab->SetActive(false);
    // Logged while the page is inactive, so the row can show the new value only if it is refreshed
    // when the page is switched on again.
    helper()->LogAchievement(AchievementHelper::SONG_3_STAR_DAILY, 1, false);
    tab->SetActive(true);
    Frames();
    EXPECT_EQ(ui->GetText(row + "/Panel/TextPercent"), "1/2");
    // The bar is read from row 0 by position, not through RowOf, so this line relies on dailyStars
    // being the first row of its tab. 1 of 2 gives 0.5.
    EXPECT_NEAR(UIAchievementController::Instance()->tabView[0]->currentItemList[0]->sliPercent->value(), 0.5f, 1e-4);
}

}  // namespace

// In every language of the table, on every tab, a row keeps its texts inside itself and side by
// side with the reward and the claim button: none runs under the other.
TEST_F(AchievementTab, EveryLanguageKeepsTheRowsTextsClearOfTheRewardAndTheButton) {
    placement::LanguageKept language;
    Open();
    using placement::Box;
    using placement::Drawn;
    for (const std::string& code : eng::Localization::GetAllLanguagesCode()) {
        SCOPED_TRACE(code);
        // The language changes while the scene is open, so the rows already built must take over
        // the new texts. The click on a tab and the frames after it come before any measuring, so
        // that the layout is up to date.
        ASSERT_TRUE(eng::Localization::SetLanguage(code));
        for (int tab = 0; tab < 3; ++tab) {
            ui->Click("Canvas/Page/UIAchievement/Tabs/ButtonTab" + std::to_string(tab));
            Frames();
            auto* list = UIAchievementController::Instance()->tabView[tab].Get();
            // An empty tab would pass every check below without testing anything.
            ASSERT_FALSE(list->currentItemList.empty());
            for (auto& ref : list->currentItemList) {
                UIAchievementItem* row = ref.Get();
                ASSERT_NE(row, nullptr);
                SCOPED_TRACE(row->gameObject()->name());
                // Two measures are used: Box takes the rectangle of an object, Drawn that of a
                // text component. Texts need the second because their extent changes with the
                // language while the layout around them stays the same.
                const eng::Rect panel = Box(row->gameObject());
                const eng::Rect reward = Box(row->iconReward->gameObject());
                const eng::Rect count = Drawn(row->txtReward.Get());
                const eng::Rect button = Box(row->btnClaimed->gameObject());
                // The parent is measured, not the icon, so texts must also keep clear of the frame
                // the icon sits in.
                const eng::Rect icon = Box(row->iconAchievement->gameObject()->parent());
                EXPECT_TRUE(placement::Inside(reward, panel));
                EXPECT_TRUE(placement::Inside(count, panel)) << "the reward's count spills out of the row";
                EXPECT_TRUE(placement::Inside(button, panel)) << "the claim button spills out of the row";
                EXPECT_FALSE(placement::Overlap(count, button)) << "the reward's count runs under the button";
                for (eng::Text* t : {row->txtTitle.Get(), row->txtDescription.Get(), row->txtPercent.Get()}) {
                    // Together with the language and the row above, this names the exact text in a
                    // failure message.
                    SCOPED_TRACE(t->gameObject()->name());
                    const eng::Rect drawn = Drawn(t);
                    EXPECT_TRUE(placement::Inside(drawn, panel)) << "spills out of the row";
                    EXPECT_FALSE(placement::Overlap(drawn, icon)) << "runs into the row's icon";
                    EXPECT_FALSE(placement::Overlap(drawn, reward)) << "runs under the reward";
                    EXPECT_FALSE(placement::Overlap(drawn, count)) << "runs under the reward's count";
                    EXPECT_FALSE(placement::Overlap(drawn, button)) << "runs under the claim button";
                }
                EXPECT_FALSE(placement::Overlap(Box(row->sliPercent->gameObject()), button)) << "the progress bar runs under the button";
            }
        }
    }
}
