#pragma once
// The real home scene in a headless app, on the result tests' engine, catalogue and level table,
// with the home screen's run statics reset around each test.
#include "../progression/ResultTestSupport.h"

#include "core/DateText.h"
#include "core/GameEventManager.h"
#include "core/ScriptLocalization.h"
#include "home/HomeCards.h"
#include "home/HomeScene.h"
#include "home/ScrollHomeController.h"
#include "home/UIMenuHomeController.h"
#include "platform/engine/Time.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/LoopListView.h"
#include "progression/SongListSceneController.h"
#include "progression/UISongList.h"
#include "progression/UISongListItem.h"
#include "songs/SongUploader.h"

namespace home_test {

using namespace Velmoor::Tambrel;

inline void ResetHomeStatics() {
    UIMenuHomeController::currentTabViewIndex = 0;
    UIMenuHomeController::IsTakeDailyReward = false;
    SongListSceneController::currentTab = 0;
    UIFreeDiamond::m_availableAds = -1;
}

struct HomeFixture : result_test::ResultFixture {
    void SetUp() override {
        ResetHomeStatics();
        ResultFixture::SetUp();
        ScriptLocalization::AttachToLabels();
        eng::SceneManager::RegisterScene(SceneIDs::MenuHome, "MenuHome", &HomeScene::Build);
        SongUploader::Instance()->SongUploadList.clear();
    }
    void TearDown() override {
        ResultFixture::TearDown();
        ResetHomeStatics();
    }

    // Opens the home scene and runs its first frames (the start chain waits 0.2 s).
    void OpenHome(float seconds = 0.5f) {
        eng::SceneManager::LoadScene(SceneIDs::MenuHome);
        Frames();
        Seconds(seconds);
    }
    // A visit after the first one: the home scene opens on the tab of the run.
    void NotFirstVisit() { eng::Prefs::SetInt(PlayerPrefDefine::FIRST_TIME_BACK_MENU, 1); }
    // The daily reward counts as shown today, so the start chain opens nothing.
    void RewardShownToday() { eng::Prefs::SetString(PlayerPrefDefine::DAILY_REWARD_IS_SHOW, DateText::Now()); }

    // A Halloween event running for three more days.
    void HalloweenRuns() {
        GameConfigDataModel config;
        config.EventName = "Halloween";
        config.EventStartDay = DateText::Write(eng::Time::clock().LocalNow().AddSeconds(-86400.0));
        config.EventEndDay = DateText::Write(eng::Time::clock().LocalNow().AddSeconds(86400.0 * 3 + 3600));
        GameEventManager::Instance()->Initialize(config);
    }

    UIMenuHomeController* home() { return UIMenuHomeController::Instance(); }
    SongListSceneController* lists() { return SongListSceneController::Instance(); }
    UISongList* list(int tab) { return lists()->songList[static_cast<size_t>(tab)].Get(); }
    eng::LoopListView* view(int tab) { return list(tab)->mLoopListView.Get(); }
    // The shown rows of a list, in order.
    std::vector<UISongListItem*> Rows(int tab) {
        std::vector<UISongListItem*> out;
        for (auto* item : view(tab)->ShownItems())
            if (auto* row = item->GetComponent<UISongListItem>()) out.push_back(row);
        return out;
    }
    std::vector<std::string> ShownNames(int tab) {
        std::vector<std::string> out;
        for (auto* row : Rows(tab)) out.push_back(row->songDataModel ? row->songDataModel->Name : "");
        return out;
    }
    UISongListItem* RowOf(int tab, const std::string& name) {
        for (auto* row : Rows(tab))
            if (row->songDataModel && row->songDataModel->Name == name) return row;
        return nullptr;
    }
    // The newest popup of the scene that shows, by name; none when none shows.
    eng::GameObject* ShownPopUp(const std::string& name) {
        auto* manager = UIPopUpManager::Instance();
        auto* popup = manager ? manager->FindPopUp(name) : nullptr;
        return popup && popup->activeSelf() ? popup : nullptr;
    }
    int EventCount(const std::string& name) {
        int n = 0;
        for (const auto& e : GameAnalyser::Instance()->LoggedEvents()) n += e.name == name;
        return n;
    }
    std::string LastEventValue(const std::string& name) {
        std::string value;
        for (const auto& e : GameAnalyser::Instance()->LoggedEvents())
            if (e.name == name) value = e.parameterValue;
        return value;
    }
    void ClickTab(int index) {
        ui->Click(home()->btnChangeTabView[static_cast<size_t>(index)]->gameObject());
    }
};

}  // namespace home_test
