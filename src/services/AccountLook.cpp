/*
 * Builds the interface pieces that account screens have in common, each hung from the middle of
 * its parent's top edge. Label makes a text filled from a localisation term; TextField makes a
 * panel carrying an input component and two child texts, one for what is typed and one for the
 * hint, and hands both to that component.
 */
#include "services/AccountLook.h"


namespace Velmoor::Tambrel::AccountLook {

using namespace eng::ui;

eng::Text* Label(eng::GameObject* parent, const std::string& name, const char* term, int size, eng::Color color,
                 eng::Vec2 boxSize, eng::Vec2 top, eng::TextAnchor anchor) {
    eng::Text* text = AddText(parent, name, "", size, color, anchor);
    // Keeps the text from catching pointer hits meant for what lies behind it.
    text->raycastTarget = false;
    text->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    text->rectTransform()->Place({0.5f, 1}, boxSize, top);
    return text;
}

eng::InputField* TextField(eng::GameObject* parent, const std::string& name, const char* placeholderTerm, eng::Vec2 size,
                           eng::Vec2 top, eng::InputField::ContentType type, int characterLimit) {
    eng::Image* field = AddPanel(parent, name, size, Palette::PanelDark);
    field->rectTransform()->Place({0.5f, 1}, size, top);
    auto* input = field->gameObject()->AddComponent<eng::InputField>();
    eng::Text* typed = AddText(field->gameObject(), "Text", "", 44, Palette::Text, eng::TextAnchor::MiddleLeft);
    typed->raycastTarget = false;
    // The same insets as for the hint below, so that typed text starts where the placeholder did.
    typed->rectTransform()->Stretch(36, 8, 36, 8);
    eng::Text* hint = AddText(field->gameObject(), "Placeholder", "", 40, Palette::TextMuted, eng::TextAnchor::MiddleLeft);
    hint->raycastTarget = false;
    hint->rectTransform()->Stretch(36, 8, 36, 8);
    hint->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(placeholderTerm);
    // The component works on these two children, so both must exist before they are assigned here.
    input->textComponent = typed;
    input->placeholder = hint;
    input->contentType = type;
    input->characterLimit = characterLimit;
    input->caretColor = Palette::Accent;
    return input;
}

}  // namespace Velmoor::Tambrel::AccountLook
