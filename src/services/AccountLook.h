#pragma once
// Pieces the account screens share: a labelled one-line text field.
#include <string>

#include "core/UIPopUpManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiBuild.h"

namespace Velmoor::Tambrel::AccountLook {

// A dark rounded field named `name` with a localised placeholder, its top centre at `top` of the
// parent's top edge; the typed text is in its child "Text".
eng::InputField* TextField(eng::GameObject* parent, const std::string& name, const char* placeholderTerm, eng::Vec2 size,
                           eng::Vec2 top, eng::InputField::ContentType type, int characterLimit);
// A localised text placed by its top centre.
eng::Text* Label(eng::GameObject* parent, const std::string& name, const char* term, int size, eng::Color color,
                 eng::Vec2 boxSize, eng::Vec2 top, eng::TextAnchor anchor = eng::TextAnchor::MiddleCenter);

// Opens the popup of a registered template through the scene's popup manager; null (with an error
// line naming `what`) when the scene has no popup layer.
template <typename PopUp>
PopUp* Open(const std::string& templatePath, const std::string& what) {
    UIPopUpManager* popups = UIPopUpManager::Instance();
    if (!popups) {
        eng::Log::Error("No popup layer for the " + what);
        return nullptr;
    }
    eng::GameObject* obj = popups->CreatePopUp(templatePath, PopUpAppearType::ScaleSmallToBig, 0.4f, {}, false, true);
    return obj ? obj->GetComponent<PopUp>() : nullptr;
}

}  // namespace Velmoor::Tambrel::AccountLook
