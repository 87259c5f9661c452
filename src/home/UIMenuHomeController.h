#pragma once
// The home screen: five tab views that slide sideways, the short chain of daily checks that runs
// when the scene starts and opens at most one popup, the way to the song-upload popup through the
// storage permission, the song-picture lookup of the rows, and the back key, which asks before
// the game closes.
#include <any>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Task.h"
#include "platform/render/Sprite.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace Velmoor::Tambrel {

// The daily reward popup's record: what the home screen hands it before it shows. The popup
// itself (its rewards and the claim) derives from this.
class UIPopUpDailyRewardBase : public UIPopUp {
public:
    std::string indexAndDay;
    bool isTakeToday = false;
};

class UIMenuHomeController : public eng::Component {
public:
    static constexpr int TAB_HOME = 0, TAB_MUSIC = 1, TAB_ACHIEVEMENT = 2, TAB_ONLINE = 3, TAB_SETTING = 4;
    static constexpr int TAB_COUNT = 5;
    static constexpr float SLIDE_DISTANCE = 1500;
    static constexpr float SLIDE_TIME = 0.35f;

    // Templates of the popups this screen opens. Until a screen registers one, its button opens
    // the "coming soon" notice, and the start chain skips it.
    static inline const std::string SONG_UPLOAD_TEMPLATE = "Prefabs/UI_PopUp_SongUpload";
    static inline const std::string APP_SETTING_TEMPLATE = "Prefabs/UI_PopUp_AppSetting";
    static inline const std::string DAILY_REWARD_TEMPLATE = "Prefabs/UI_PopUp_DailyReward";
    static inline const std::string RATE_BOX_TEMPLATE = "Prefabs/UI_PopUp_RateUs";
    static inline const std::string NEW_GAME_TEMPLATE = "Prefabs/UI_PopUp_NewGame";
    static inline const std::string UPDATE_GAME_TEMPLATE = "Prefabs/UI_PopUp_UpdateGame";
    static inline const std::string EVENT_GIFT_TEMPLATE = "Prefabs/UI_Popup_Event_Halloween";

    // Labels of the tabs in the analytics events.
    static const std::array<std::string, TAB_COUNT>& TabLabels();
    static const std::array<std::string, TAB_COUNT>& FirstTimeTabLabels();

    // The controller of the loaded home scene, or none.
    static UIMenuHomeController* Instance() { return s_instance.Get(); }
    // The tab on show; kept for the whole run so that the home scene shows the last tab again.
    static inline int currentTabViewIndex = 0;
    static inline bool IsTakeDailyReward = false;

    std::array<eng::Ref<eng::GameObject>, TAB_COUNT> tabView;
    std::array<eng::Ref<eng::Button>, TAB_COUNT> btnChangeTabView;
    std::array<eng::Ref<eng::Text>, TAB_COUNT> txtButtonName;
    // The tab buttons' icons take the active or the normal colour; the sprites, when set, too.
    std::array<eng::Ref<eng::Image>, TAB_COUNT> imgButtonIcon;
    std::array<eng::SpritePtr, TAB_COUNT> sprActiveButton{}, sprNormalButton{};
    eng::Color colorActive{1, 1, 1, 1}, colorNormal{1, 1, 1, 0.6f};
    // The highlight behind the active tab button.
    std::array<eng::Ref<eng::GameObject>, TAB_COUNT> objButtonMarker;

    std::string textPermission = "Reading your music needs access to the phone's storage.";
    eng::Ref<eng::Button> btnGiftHalloween;
    // The screen's background, which takes the home theme's colours.
    eng::Ref<eng::Image> imgBackground;
    eng::Ref<eng::Text> txtTimeEvent;
    std::vector<eng::SpritePtr> specialSongDetail;
    eng::SpritePtr defaultSongMusicDetail;
    eng::Ref<eng::GameObject> objNotifiAchievement;

    bool isMoving = false;

    void ChangeTabView(int index, bool muteSound);
    void OnButtonChangeTabView(int index);

    void OnButtonUploadSong(bool muteSound);
    void RequestPermission();
    bool CheckPermission() const;
    void CreateAppSettingPopUp();

    void ShowDailyReward();
    bool CheckCreateEventPopup();
    void UpdateEventView();
    // The ChangeThemes event (its argument is the new home theme): the background takes its look.
    void ChangeThemes(const std::any& theme);
    void OnButtonGiftHalloween();
    bool CheckShowRateBox();
    static bool IsTodayShowDailyRewardAuto();
    static bool IsTodayTakeDailyReward();
    static bool IsTodayShowDailyEventGift();
    static bool IsTodayShowRateBox();

    void OnButtonLoginFB();
    void CheckAchievement();
    // Calls loadSuccess(picture, true) when a special song picture has that name; else nothing.
    void LoadSprite(const std::string& nameSpr, const std::function<void(const eng::SpritePtr&, bool)>& loadSuccess) const;

    // The back key on the home screen: asks whether to leave the game.
    void OnButtonBack();

    // Opens a popup template through the scene's popup manager; when no screen has registered
    // that template yet, the "coming soon" notice instead (and none is returned).
    static eng::GameObject* OpenPopUpOrNotice(const std::string& templatePath, PopUpAppearType appearType, float time, eng::Vec3 pos,
                                              bool keepScale, bool dim);
    // The "coming soon" notice of the parts of the game that open later.
    static void ShowComingSoon();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The date test of the daily records: the stored date is today or later (whole local days
    // from it to today <= 0). An empty or unreadable text is "not today".
    static bool IsTodayText(const std::string& dateText);

private:
    eng::Task StartChain();
    void ShowTabButton(int index, bool active);
    static eng::GameObject* OpenPopUp(const std::string& templatePath, PopUpAppearType appearType, float time, eng::Vec3 pos,
                                      bool keepScale, bool dim);
    void OpenSongUploadPopUp();

    static inline eng::Ref<UIMenuHomeController> s_instance;
    // Set while the start chain runs: a popup whose screen is not built yet is skipped quietly.
    bool inStartChain_ = false;
};

}  // namespace Velmoor::Tambrel
