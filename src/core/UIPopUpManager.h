#pragma once
// The popups of one scene: each template's copy is made once and reused, the popups are kept
// newest first, shown with an entrance animation over a dim background, scaled to the screen's
// aspect ratio and closed newest first by the back key.
#include <functional>
#include <string>
#include <vector>

#include "core/UIPopUp.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace Velmoor::Tambrel {

// The seasonal event-gift popup as the manager opens it: two actions, for the gift taken and for
// a video that failed; either may be empty.
class UIPopUpEventGift : public UIPopUp {
public:
    std::function<void()> takeSuccess;
    std::function<void()> takeFailure;
    void AddAction(std::function<void()> success, std::function<void()> failed) {
        takeSuccess = std::move(success);
        takeFailure = std::move(failed);
    }
};

class UIPopUpManager : public eng::Component {
public:
    // Built-in templates of the two notices.
    static inline const std::string NOTIFICATION_TEMPLATE = "Prefabs/UI_PopUp_Notification";
    static inline const std::string NOTIFICATION_PLAIN_TEMPLATE = "Prefabs/UI_PopUp_NotificationPlain";
    static inline const std::string CHRISTMAS_TEMPLATE = "Prefabs/UI_Popup_Event_Christmas";
    static inline const std::string QUIT_GAME_TEMPLATE = "Prefabs/UI_PopUp_QuitGame";
    static inline const std::string EVENT_HALLOWEEN_TEMPLATE = "Prefabs/UI_Popup_Event_Halloween";

    // The manager created last, or none.
    static UIPopUpManager* Instance();
    // A popup layer over a canvas: "PopUps" with the dim background "DimBackground" and the
    // container "Container", and its manager.
    static UIPopUpManager* AddTo(eng::GameObject* canvas);

    // Scene objects: the dim background (behind the popups) and the container of the copies.
    eng::Ref<eng::GameObject> imgBlack;
    eng::Ref<eng::GameObject> parentObj;
    // Templates (registered paths) of the notices, with rich-text and with plain-text labels.
    std::string objNoti = NOTIFICATION_TEMPLATE;
    std::string objNotiPlain = NOTIFICATION_PLAIN_TEMPLATE;

    // A notice is open.
    bool isShowNotifi = false;
    // Popups made in this scene, newest first.
    std::vector<eng::Ref<eng::GameObject>> listPopUp;
    float targetScaleX = 1;
    eng::Vec3 targetScale{1, 1, 1};

    void Awake() override;
    void OnDestroy() override;

    // Opens the popup of a template (its registered path); the copy is named after the last part
    // of the path and found again by that name. Returns the popup's object, or none when there is
    // no such template.
    eng::GameObject* CreatePopUp(const std::string& obj, PopUpAppearType appearType = PopUpAppearType::ScaleSmallToBig,
                                 float timeAnimationAppear = 0.4f, eng::Vec3 pos = {}, bool keepScale = false,
                                 bool hasBlackBG = true);
    // Opens a notice with a title, a text, and an action run when it closes.
    void CreateNotificationPopUp(const std::string& title, const std::string& description,
                                 std::function<void()> action = nullptr, bool plainText = false);
    void CreatePopupChristmas();
    void CreatePopupQuitGame();
    // Opens the event-gift popup and hands it the two actions. None when no screen of the scene
    // has registered its template.
    eng::GameObject* CreatePopUpHalloween(std::function<void()> success = nullptr, std::function<void()> failed = nullptr);

    // The back key: closes the newest popup that is showing.
    void CloseNewestPopUp();
    // Hides a popup of the list and, when none is left showing, the dim background. True when it
    // hid a popup that was showing.
    bool DisablePopUp(eng::GameObject* obj);
    // Takes one of this manager's back actions off the game manager's stack.
    void RemoveBackAction();

    // The popup of the list with that name, or none.
    eng::GameObject* FindPopUp(const std::string& name) const;
    bool AnyPopUpShown() const;

    // The name a template's copy gets: the last part of its path.
    static std::string TemplateName(const std::string& path);

private:
    void PlayAppear(eng::GameObject* popup, PopUpAppearType appearType, float time, eng::Vec3 pos);
    void Prune();
    static void RegisterNoticeTemplates();
};

}  // namespace Velmoor::Tambrel
