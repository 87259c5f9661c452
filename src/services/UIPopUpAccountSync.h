#pragma once
// After a cloud sign-in that found a cloud copy: this device's progress beside the cloud's, and
// the player chooses which one stays. It cannot be closed without a choice.
#include <string>

#include "core/UIPopUp.h"
#include "core/UserDataModel.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class UIPopUpAccountSync : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_AccountSync";
    // The button index that keeps this device's progress (it then replaces the cloud copy); any
    // other index takes the cloud copy.
    static constexpr int KEEP_LOCAL = 1;
    static constexpr int TAKE_CLOUD = 0;

    UserDataModel currentUserData;
    UserDataModel newUserData;
    eng::Ref<eng::Text> txtCurrentLevel, txtCurrentCoin, txtCurrentDiamond, txtCurrentSongUnlocked;
    eng::Ref<eng::Text> txtNewLevel, txtNewCoin, txtNewDiamond, txtNewSongUnlocked;

    void SetUp() { UpdateView(); }
    void UpdateView() override;
    void OnButtonChoose(int index);
    void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false) override;

    static void RegisterTemplate();
};

}  // namespace Velmoor::Tambrel
