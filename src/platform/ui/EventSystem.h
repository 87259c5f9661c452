#pragma once
// Routes the frame's touches to the UI: finds the top-most raycast target under each finger (the
// last drawn wins, so a full-screen dim image blocks what is under it), then sends press, release,
// click, enter/exit and drag events the way the widgets expect. A drag that starts on a button
// inside a scroll view moves the view and cancels the click.
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Events.h"

namespace eng {

class Graphic;

class EventSystem {
public:
    static EventSystem& Get();

    // Reads Input's touches of this frame and dispatches (the platform calls it after input).
    void Process();
    // The top-most raycast target under a screen point; none when the UI is not there.
    GameObject* Raycast(Vec2 screen) const;
    // Every raycast target under the point, top-most first.
    std::vector<GameObject*> RaycastAll(Vec2 screen) const;

    // The finger (-1: any finger, or the mouse) is over a UI raycast target this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(GameObject* go);

    // Screen pixels a finger moves before a drag begins.
    float dragThreshold = 10;
    bool enabled = true;

    // Forgets every pointer (their objects may be gone with a scene).
    void Reset();

private:
    PointerEventData& PointerFor(int id);
    void Press(PointerEventData& e, GameObject* hit);
    void Move(PointerEventData& e, GameObject* hit);
    void Release(PointerEventData& e, GameObject* hit, bool canceled);
    void UpdateEnter(PointerEventData& e, GameObject* hit);
    void ScrollWheel();

    // A few fingers at most: flat lists, whose room stays from frame to frame.
    std::vector<PointerEventData> pointers_;
    std::vector<std::pair<int, bool>> overUi_;  // finger, over a UI target this frame
    Ref<GameObject> selected_;
};

}  // namespace eng
