/*
 * Works out a widget's state from pointer flags and interactability and shows it on the target
 * graphic. Pointer events set pressed_ and inside_, then ApplyState() touches the graphic only if
 * the state differs from the one last shown. Update() calls it too, so a change to interactable or
 * to a canvas group shows without an event. Button and Toggle add what a click does, after their
 * own check that the widget is active and interactable.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/Canvas.h"

namespace eng {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(gameObject()); }

Selectable::State Selectable::currentState() const {
    // Disabled wins over a press. A press held outside the widget shows as Normal until the
    // pointer returns.
    if (!IsInteractable()) return State::Disabled;
    return isPressed() ? State::Pressed : State::Normal;
}

void Selectable::Awake() {
    RectTransform::Ensure(gameObject());
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    shownValid_ = false;
    ApplyState();
}

void Selectable::OnDisable() {
    // Cleared so that a widget disabled in mid-press does not come back pressed.
    pressed_ = inside_ = false;
    shownValid_ = false;
    ApplyState();
}

void Selectable::Update() { ApplyState(); }

void Selectable::ApplyState() {
    State s = isActiveAndEnabled() ? currentState() : State::Normal;
    if (shownValid_ && s == shown_) return;
    // Recorded even with no graphic, so new colours or a new target show only at the next state
    // change or enabling.
    shown_ = s;
    shownValid_ = true;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    if (transition == Transition::ColorTint) {
        g->stateTint = s == State::Pressed ? colors.pressed : s == State::Disabled ? colors.disabled : colors.normal;
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(g);
        if (!img) return;
        if (s == State::Normal) {
            if (normalSprite_) img->sprite = normalSprite_;
            normalSprite_.reset();
            return;
        }
        const SpritePtr& swap = s == State::Pressed ? spriteState.pressed : spriteState.disabled;
        if (!swap) return;
        // The original is kept only while a swap sprite shows; going from Pressed to Disabled must
        // not replace it with the pressed sprite.
        if (!normalSprite_) normalSprite_ = img->sprite;
        img->sprite = swap;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = inside_ = true;
    ApplyState();
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyState();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    inside_ = true;
    ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
    inside_ = false;
    ApplyState();
}

// ---- Button ------------------------------------------------------------------------------------

namespace {
std::function<void(Button&)>& ClickHook() {
    static std::function<void(Button&)> h;
    return h;
}
}  // namespace

void Button::SetClickHook(std::function<void(Button&)> hook) { ClickHook() = std::move(hook); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Guarded, so a throwing hook does not keep the listeners from running.
    if (playClickSound && ClickHook()) Engine::Guard([this] { ClickHook()(*this); }, "click hook");
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

// ---- Toggle ------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn_;
    isOn_ = on;
    // The graphic is updated even when nothing changed, and before the listeners run, so they see
    // the new state.
    if (Graphic* g = graphic.Get()) g->SetEnabled(on);
    if (changed && notify) onValueChanged.Invoke(on);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace eng
