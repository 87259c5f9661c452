#include "core/UIPopUp.h"

#include "core/GameManager.h"
#include "core/UIPopUpManager.h"
#include "platform/ui/Selectable.h"
#include "songs/SoundManager.h"

namespace Velmoor::Tambrel {

void UIPopUp::Start() {
    if (hooked_) return;
    if (auto* button = btnClosePopUp.Get()) {
        hooked_ = true;
        button->onClick.AddListener(eng::Callback<>::Of(this, &UIPopUp::OnButtonClosePopUp));
    }
}

void UIPopUp::OnEnable() { UpdateView(); }

void UIPopUp::OnButtonClosePopUp() { ClosePopUp(true, false); }

void UIPopUp::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (hasSound) SoundManager::Instance()->PlayButtonSound();
    if (!gameObject() || gameObject()->IsDestroyed()) return;
    UIPopUpManager* manager = UIPopUpManager::Instance();
    if (!manager) {
        gameObject()->SetActive(false);
        return;
    }
    bool wasShown = manager->DisablePopUp(gameObject());
    // A back press has already used up its entry; any other close of a shown popup gives one back.
    if (!closeByButtonBack && wasShown) manager->RemoveBackAction();
}

}  // namespace Velmoor::Tambrel
