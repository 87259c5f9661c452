#pragma once
// The language list: one button per language of the terms table, a tick on the current one.
// Choosing a language switches every localised label at once.
#include <string>
#include <vector>

#include "core/UIPopUp.h"

namespace eng {
class SetLanguage;
}

namespace Velmoor::Tambrel {

class UIPopUpLanguage : public UIPopUp {
public:
    static inline const std::string TEMPLATE = "Prefabs/UI_PopUp_Language";

    struct LanguageButton {
        eng::Ref<eng::Button> button;
        std::string language;
        eng::Ref<eng::GameObject> tick;
    };

    // The buttons' parent; each button carries a SetLanguage and has its tick as first child.
    eng::Ref<eng::GameObject> content;
    std::vector<LanguageButton> buttons;
    // The position of the current language among the buttons, -1 when none has it.
    int currentIndex = -1;

    void Start() override;
    void OnButtonSelectLanguage(eng::SetLanguage* setLanguage, int index);
    void RefreshView();

    static void RegisterTemplate();

private:
    bool built_ = false;
};

}  // namespace Velmoor::Tambrel
