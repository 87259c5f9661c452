/*
 * Builds UI nodes in code, each builder creating an object with a RectTransform and adding and
 * configuring its components. The larger builders stack on the smaller ones: panels, buttons and
 * progress bars start from AddImage, which starts from Node. They return the main component, so
 * the caller can go on to place or restyle it.
 */
#include "platform/ui/UiBuild.h"

namespace eng::ui {

GameObject* Node(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform::Ensure(go);
    return go;
}

// The canvas is created without a parent. UpdatePlacement comes last so that it works with the
// order, mode and match already set.
GameObject* MakeCanvas(const std::string& name, int sortingOrder, float match, Canvas::RenderMode mode) {
    GameObject* go = GameObject::Create(name);
    RectTransform::Ensure(go);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = match;
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    c->renderMode = mode;
    c->UpdatePlacement();
    return go;
}

// The slider sits on the track and drives the child's rectangle as its fill. Being
// non-interactable blocks the player, while code can still call SetValue; with no transition, that
// state is not shown on the track.
Slider* AddProgressBar(GameObject* parent, const std::string& name, Color track, Color fill) {
    Image* back = AddImage(parent, name, "pill", track);
    Image* bar = AddImage(back->gameObject(), "Fill", "pill", fill);
    bar->raycastTarget = false;
    bar->rectTransform()->Stretch();
    auto* slider = back->gameObject()->AddComponent<Slider>();
    slider->fillRect = bar->rectTransform();
    slider->interactable = false;
    slider->transition = Selectable::Transition::None;
    return slider;
}

Image* AddImage(GameObject* parent, const std::string& name, const std::string& sprite, Color color) {
    GameObject* go = Node(parent, name);
    auto* img = go->AddComponent<Image>();
    if (!sprite.empty()) img->SetSprite(sprite);
    img->color = color;
    return img;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Color color, TextAnchor alignment) {
    GameObject* go = Node(parent, name);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

// The background is on the button's own object and the label ignores raycasts, so touches on the
// letters land on the button.
Button* AddButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size, Color color,
                  const std::string& sprite) {
    Image* bg = AddImage(parent, name, sprite, color);
    bg->rectTransform()->sizeDelta = size;
    auto* b = bg->gameObject()->AddComponent<Button>();
    b->targetGraphic = bg;
    Text* t = AddText(bg->gameObject(), "Text", label, 48, Palette::Text);
    t->fontStyle = FontStyle::Bold;
    t->raycastTarget = false;
    t->rectTransform()->Stretch(16, 8, 16, 8);
    return b;
}

// SetTerm refreshes at once, so the text already on the label is replaced here.
Text* Localize(Text* text, const std::string& term) {
    text->gameObject()->AddComponent<LocalizedText>()->SetTerm(term);
    return text;
}

// Finds the label by the child name AddButton gives it; without such a child the button is
// returned unchanged.
Button* Localize(Button* button, const std::string& term) {
    if (GameObject* label = button->gameObject()->FindChild("Text"))
        if (auto* text = label->GetComponent<Text>()) Localize(text, term);
    return button;
}

Image* AddPanel(GameObject* parent, const std::string& name, Vec2 size, Color color) {
    Image* img = AddImage(parent, name, "rounded_large", color);
    img->rectTransform()->sizeDelta = size;
    return img;
}

// Stretches over its parent, so it covers the screen only when the parent does.
Image* AddDimBackground(GameObject* parent, const std::string& name, float alpha) {
    Image* img = AddImage(parent, name, "", {0, 0, 0, alpha});
    img->rectTransform()->Stretch();
    img->raycastTarget = true;
    return img;
}

}  // namespace eng::ui
