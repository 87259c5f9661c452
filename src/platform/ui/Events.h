#pragma once
// Pointer events of the UI and the handler interfaces a component implements to receive them.
// Every enabled component of the target object that implements an interface receives the event.
#include "platform/engine/GameObject.h"

namespace eng {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // screen pixels, y up
    Vec2 delta;          // since the previous event of this pointer
    Vec2 pressPosition;
    Vec2 scrollDelta;    // mouse wheel
    Ref<GameObject> pointerEnter;      // the handler of enter/exit under the pointer
    Ref<GameObject> pointerPress;      // the object that got the press
    Ref<GameObject> rawPointerPress;   // the object hit at the press
    Ref<GameObject> pointerDrag;       // the drag handler
    Ref<GameObject> pointerCurrentRaycast;  // the object under the pointer now
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

namespace ExecuteEvents {
// Runs fn on every active, enabled component of go implementing T; false when there was none.
template <typename T, typename F>
bool Execute(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Component*> comps;
    for (auto& c : go->components()) comps.push_back(c.get());
    bool any = false;
    for (Component* c : comps) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<T*>(c)) {
            any = true;
            fn(*h);
        }
    }
    return any;
}

template <typename T>
bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<T*>(c.get())) return true;
    return false;
}

// The object itself or the nearest parent that handles T.
template <typename T>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parent())
        if (CanHandle<T>(g)) return g;
    return nullptr;
}

// Runs the event on the nearest handler up from go; returns that handler.
template <typename T, typename F>
GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* h = GetEventHandler<T>(go);
    if (h) Execute<T>(h, std::forward<F>(fn));
    return h;
}
}  // namespace ExecuteEvents

}  // namespace eng
