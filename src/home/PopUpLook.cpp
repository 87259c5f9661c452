/*
 * Shared building blocks for popups: an inactive full-size root, a titled panel on it, then
 * buttons and rows on the panel. The helpers return the widget the caller still has to wire or
 * fill.
 */
#include "home/PopUpLook.h"

#include <algorithm>

namespace Velmoor::Tambrel::PopUpLook {

using namespace eng::ui;

eng::GameObject* Root(eng::GameObject* parent, const std::string& name) {
    eng::GameObject* root = Node(parent, name);
    eng::RectTransform::Of(root)->Stretch();
    // Left inactive so that the popup can be filled unseen; showing it is up to the caller.
    root->SetActive(false);
    return root;
}

eng::Image* Panel(eng::GameObject* root, eng::Vec2 size, const std::string& title) {
    eng::Image* panel = AddPanel(root, "Panel", size);
    auto* label = AddText(panel->gameObject(), "TextTitle", title, 64);
    label->fontStyle = eng::FontStyle::Bold;
    label->raycastTarget = false;
    // Leaves 80 on either side: a panel 900 wide gets a title box of 740.
    label->rectTransform()->Place({0.5f, 1}, {size.x - 160, 120}, {0, -90});
    // A long title (some languages) shrinks to one line, or two, rather than spilling out.
    Fit(label, 36);
    return panel;
}

eng::Text* Fit(eng::Text* text, int minSize, bool oneLine) {
    if (oneLine) text->horizontalOverflow = eng::Text::HorizontalWrap::Overflow;
    // The current font size becomes the upper limit, so set fontSize before calling Fit. The lower
    // limit never exceeds it: a text of size 30 with a minimum of 36 gets 30 for both.
    text->resizeTextMaxSize = text->fontSize;
    text->resizeTextMinSize = std::min(minSize, text->fontSize);
    text->resizeTextForBestFit = true;
    return text;
}

eng::Text* FitLabel(eng::Button* button, const std::string& term, int minSize) {
    // Relies on the Text child that AddButton creates; the button must come from there.
    auto* label = button->gameObject()->FindChild("Text")->GetComponent<eng::Text>();
    Fit(label, minSize, true);
    label->gameObject()->AddComponent<eng::LocalizedText>()->SetTerm(term);
    return label;
}

eng::Button* CloseButton(eng::GameObject* panel) {
    eng::Button* close = AddButton(panel, "ButtonClose", "", {110, 110}, Palette::PanelLight, "circle");
    eng::RectTransform::Of(close->gameObject())->Place({1, 1}, {110, 110}, {-20, -20});
    eng::Image* icon = AddImage(close->gameObject(), "Icon", "icon_close", Palette::Text);
    icon->raycastTarget = false;
    icon->rectTransform()->sizeDelta = {56, 56};
    return close;
}

eng::Text* AmountRow(eng::GameObject* parent, const std::string& name, const std::string& icon, eng::Vec2 at,
                     eng::Color iconColor) {
    eng::GameObject* row = Node(parent, name);
    eng::RectTransform::Of(row)->sizeDelta = {420, 110};
    eng::RectTransform::Of(row)->SetAnchoredPosition(at);
    eng::Image* image = AddImage(row, "Icon", icon, iconColor);
    image->raycastTarget = false;
    image->rectTransform()->Place({0, 0.5f}, {96, 96}, {60, 0});
    // The "0" only holds the place; the caller writes the real amount into the returned text.
    eng::Text* amount = AddText(row, "Text", "0", 64, Palette::Text, eng::TextAnchor::MiddleLeft);
    amount->fontStyle = eng::FontStyle::Bold;
    amount->raycastTarget = false;
    amount->rectTransform()->Place({0, 0.5f}, {300, 110}, {270, 0});
    return amount;
}

}  // namespace Velmoor::Tambrel::PopUpLook
