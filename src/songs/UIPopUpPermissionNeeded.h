#pragma once
// Told when the player has refused the storage permission for good: its button opens the
// system's settings screen of the app, then the popup closes and runs its callback.
#include <functional>
#include <string>

#include "core/UIPopUp.h"

namespace Velmoor::Tambrel {

class UIPopUpPermissionNeeded : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_AppSetting";

    // One callback at a time: each call replaces the one before.
    void AddCallBack(std::function<void()> action) { callBack = std::move(action); }
    void OnButtonAppSetting();

    static void RegisterTemplate();

    std::function<void()> callBack;
};

}  // namespace Velmoor::Tambrel
