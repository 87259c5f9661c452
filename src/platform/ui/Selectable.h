#pragma once
// Widgets the pointer works: the Selectable base (interactable, pressed look by colour tint or
// sprite swap), Button and Toggle.
#include <functional>

#include "platform/ui/Events.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Signal.h"

namespace eng {

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class State { Normal, Pressed, Disabled };
    struct ColorBlock {
        Color normal{1, 1, 1, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.7f, 0.7f, 0.7f, 0.5f};
    };
    struct SpriteState {
        SpritePtr pressed;
        SpritePtr disabled;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  // none: the graphic on this object
    ColorBlock colors;
    SpriteState spriteState;

    // Interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && inside_; }
    State currentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerEnter(PointerEventData&) override;
    void OnPointerExit(PointerEventData&) override;

protected:
    void ApplyState();

private:
    bool pressed_ = false, inside_ = false;
    State shown_ = State::Normal;
    bool shownValid_ = false;
    SpritePtr normalSprite_;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;
    // The click sound (or any effect) of every button; a button with playClickSound false skips it.
    bool playClickSound = true;
    static void SetClickHook(std::function<void(Button&)> hook);

    // What a click does: the hook, then the listeners. Ignored when not interactable.
    void Press();
    void OnPointerClick(PointerEventData&) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // shown while on
    Signal<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on, bool notify = true);
    void OnPointerClick(PointerEventData&) override;
    void OnEnable() override;

private:
    bool isOn_ = false;
};

}  // namespace eng
