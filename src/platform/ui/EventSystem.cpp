#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace eng {

EventSystem& EventSystem::Get() {
    static EventSystem es;
    return es;
}

namespace {

// Walks a canvas from the top of the draw order down; stops at the first hit unless `all`.
bool HitNode(GameObject* go, const Affine2& parent, bool isLayerRoot, Vec2 p, bool blocksFromAbove,
             std::vector<GameObject*>& out, bool all) {
    if (!go->activeSelf() || go->IsDestroyed()) return false;
    if (!isLayerRoot)
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->isLayer()) return false;  // its own layer
    Affine2 m = isLayerRoot ? UiScreenMatrix(go) : parent * UiLocalMatrix(go);
    bool blocks = blocksFromAbove;
    if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled())
        blocks = cg->ignoreParentGroups ? cg->blocksRaycasts : blocks && cg->blocksRaycasts;
    Vec2 local = m.Inverse().Apply(p);
    if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled())
        if (!UiLocalRect(go).Contains(local)) return false;
    const auto& kids = go->children();
    for (size_t i = kids.size(); i-- > 0;)
        if (HitNode(kids[i].get(), m, false, p, blocks, out, all) && !all) return true;
    if (!blocks) return false;
    const auto& comps = go->components();
    for (size_t i = comps.size(); i-- > 0;) {
        auto* g = dynamic_cast<Graphic*>(comps[i].get());
        if (!g || !g->enabled() || !g->raycastTarget) continue;
        if (g->HitTest(local)) {
            out.push_back(go);
            return true;
        }
    }
    return false;
}

void RaycastImpl(Vec2 p, bool all, std::vector<GameObject*>& out) {
    out.clear();
    static thread_local std::vector<Canvas*> layers;
    Canvas::LayersInDrawOrder(layers);
    for (size_t i = layers.size(); i-- > 0;) {
        Canvas* c = layers[i];
        GameObject* root = c->gameObject();
        // A nested layer takes the groups and masks above it into account.
        bool blocks = root->parent() ? CanvasGroup::BlocksRaycastsAt(root->parent()) : true;
        bool masked = false;
        for (GameObject* g = root->parent(); g; g = g->parent())
            if (auto* mask = g->GetComponent<RectMask2D>(); mask && mask->enabled())
                if (!UiLocalRect(g).Contains(UiScreenMatrix(g).Inverse().Apply(p))) masked = true;
        if (masked) continue;
        if (HitNode(root, {}, true, p, blocks, out, all) && !all) break;
    }
}

}  // namespace

GameObject* EventSystem::Raycast(Vec2 screen) const {
    static thread_local std::vector<GameObject*> hits;  // asked every frame for every finger
    RaycastImpl(screen, false, hits);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<GameObject*> EventSystem::RaycastAll(Vec2 screen) const {
    std::vector<GameObject*> hits;
    RaycastImpl(screen, true, hits);
    return hits;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    if (pointerId < 0) {
        for (auto& [id, over] : overUi_)
            if (over) return true;
        return false;
    }
    for (auto& [id, over] : overUi_)
        if (id == pointerId) return over;
    return false;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.Get();
    if (old == go) return;
    selected_ = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Reset() {
    pointers_.clear();
    overUi_.clear();
    selected_.Reset();
}

PointerEventData& EventSystem::PointerFor(int id) {
    for (auto& e : pointers_)
        if (e.pointerId == id) return e;
    pointers_.emplace_back().pointerId = id;
    return pointers_.back();
}

void EventSystem::UpdateEnter(PointerEventData& e, GameObject* hit) {
    GameObject* target = ExecuteEvents::GetEventHandler<IPointerEnterHandler>(hit);
    GameObject* old = e.pointerEnter.Get();
    if (target == old) return;
    if (old) ExecuteEvents::Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    e.pointerEnter = target;
    if (target) ExecuteEvents::Execute<IPointerEnterHandler>(target, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::Press(PointerEventData& e, GameObject* hit) {
    e.pressPosition = e.position;
    e.delta = {};
    e.dragging = false;
    e.eligibleForClick = true;
    e.used = false;
    e.pointerCurrentRaycast = hit;
    e.rawPointerPress = hit;

    // Pressing something that cannot be selected drops the selection (a focused text field).
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);

    UpdateEnter(e, hit);
    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    e.pointerPress = press;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    e.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerEventData& e, GameObject* hit) {
    e.pointerCurrentRaycast = hit;
    UpdateEnter(e, hit);
    GameObject* drag = e.pointerDrag.Get();
    if (!drag) return;
    if (!e.dragging && (e.position - e.pressPosition).Length() >= dragThreshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.pointerPress.Reset();
        }
        e.eligibleForClick = false;
    }
    if (e.dragging && (e.delta.x != 0 || e.delta.y != 0))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Release(PointerEventData& e, GameObject* hit, bool canceled) {
    e.pointerCurrentRaycast = hit;
    GameObject* press = e.pointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (!canceled && press && press == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    if (GameObject* enter = e.pointerEnter.Get())
        ExecuteEvents::Execute<IPointerExitHandler>(enter, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    e.pointerEnter.Reset();
    e.pointerPress.Reset();
    e.pointerDrag.Reset();
    e.dragging = false;
}

void EventSystem::ScrollWheel() {
    Vec2 d = Input::mouseScrollDelta();
    if (d.x == 0 && d.y == 0) return;
    Vec2 at = Input::hoverPosition();
    GameObject* hit = Raycast(at);
    PointerEventData e;
    e.pointerId = -1;
    e.position = at;
    e.scrollDelta = d;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::Process() {
    overUi_.clear();
    if (!enabled) return;
    for (const Touch& t : Input::touches()) {
        GameObject* hit = Raycast(t.position);
        bool found = false;
        for (auto& [id, over] : overUi_)
            if (id == t.fingerId) over = hit != nullptr, found = true;
        if (!found) overUi_.emplace_back(t.fingerId, hit != nullptr);
        PointerEventData& e = PointerFor(t.fingerId);
        e.delta = t.position - e.position;
        e.position = t.position;
        switch (t.phase) {
        case TouchPhase::Began: Press(e, hit); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: Move(e, hit); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            Release(e, hit, t.phase == TouchPhase::Canceled);
            std::erase_if(pointers_, [&](const PointerEventData& p) { return p.pointerId == t.fingerId; });
            break;
        }
    }
    ScrollWheel();
}

}  // namespace eng
