#pragma once
// The common look of the popups of the menus and the result screen: a root that fills the popup
// layer, a rounded panel with a title, an optional close button in its corner.
#include <string>

#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel::PopUpLook {

// The popup's root: fills its container, hidden until the popup manager shows it.
eng::GameObject* Root(eng::GameObject* parent, const std::string& name);
// A panel in the middle of the root, with a title along its top.
eng::Image* Panel(eng::GameObject* root, eng::Vec2 size, const std::string& title);
// Lets a label shrink from its font size down to minSize until its text fits its rectangle, on
// one line when oneLine is set, else wrapped.
eng::Text* Fit(eng::Text* text, int minSize, bool oneLine = false);
// The same for a button's label, on one line, with its term.
eng::Text* FitLabel(eng::Button* button, const std::string& term, int minSize = 28);
// A round close button at the panel's upper right corner, named "ButtonClose".
eng::Button* CloseButton(eng::GameObject* panel);
// An icon and an amount side by side ("IconX" and "TextX" under a row named `name`).
eng::Text* AmountRow(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 at,
                     eng::Color iconColor = eng::ui::Palette::Accent);

}  // namespace Velmoor::Tambrel::PopUpLook
