#pragma once
// The base of every popup. The popup manager of the scene opens a popup from its template, shows
// it again when it is opened once more, and ties it to the back key.
#include "platform/engine/GameObject.h"

namespace eng {
class Button;
}

namespace Velmoor::Tambrel {

enum class PopUpAppearType { None = 0, MoveDownToUp = 1, ScaleSmallToBig = 2, ScaleFromButton = 3, MoveLeftToRight = 4 };

class UIPopUp : public eng::Component {
public:
    // Optional; its click closes the popup with the button sound.
    eng::Ref<eng::Button> btnClosePopUp;

    // Hooks the close button.
    void Start() override;
    // Every show refreshes the contents.
    void OnEnable() override;
    virtual void UpdateView() {}
    // Hides the popup. A close that is not a back press takes the popup's back action off the
    // stack, but only when the popup was showing: a popup closed twice removes nothing the second
    // time.
    virtual void ClosePopUp(bool hasSound = true, bool closeByButtonBack = false);
    void OnButtonClosePopUp();

private:
    bool hooked_ = false;
};

}  // namespace Velmoor::Tambrel
