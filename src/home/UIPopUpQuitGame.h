#pragma once
// Asks before the game closes: "Quit" closes it (the profile saved first), "Stay" and the back
// key keep playing.
#include "core/UIPopUp.h"

namespace Velmoor::Tambrel {

class UIPopUpQuitGame : public UIPopUp {
public:
    eng::Ref<eng::Button> btnQuit;

    void Start() override;
    void OnButtonQuit();

    // Registers the template the popup manager opens for it.
    static void RegisterTemplate();

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
