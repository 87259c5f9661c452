/*
 * Collects the canvas layers in draw order, keeps those on the requested side of the world and
 * walks each tree from its root, parents before children. Matrix, alpha and clip pass down the
 * recursion as arguments, while the clip last sent to the renderer is shared by the whole call and
 * lifted at its end.
 */
#include "platform/ui/UiRender.h"

#include <cmath>
#include <optional>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"

namespace eng {
namespace UiRender {
namespace {

struct Walk {
    Renderer* renderer;
    std::optional<Rect> applied;
    // Tells "nothing sent yet" from "sent no clip"; without it the first request for no clip would
    // be skipped and an older clip could stay in the renderer.
    bool appliedValid = false;

    void Clip(const std::optional<Rect>& clip) {
        if (appliedValid && applied == clip) return;
        renderer->SetClip(clip ? &*clip : nullptr);
        applied = clip;
        appliedValid = true;
    }

    void Node(GameObject* go, const Affine2& parent, bool isLayerRoot, float alpha, std::optional<Rect> clip) {
        if (!go->activeSelf() || go->IsDestroyed()) return;
        // A nested layer is left to its own turn in DrawLayers.
        if (!isLayerRoot)
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->isLayer()) return;
        Affine2 m = isLayerRoot ? UiScreenMatrix(go) : parent * UiLocalMatrix(go);
        if (auto* cg = go->GetComponent<CanvasGroup>(); cg && cg->enabled()) alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
        if (alpha <= 0.001f) return;
        if (auto* mask = go->GetComponent<RectMask2D>(); mask && mask->enabled()) {
            Rect r = m.MapRect(UiLocalRect(go));
            clip = clip ? clip->Intersect(r) : r;
            if (clip->Empty()) return;
        }
        UiDrawContext ctx;
        ctx.renderer = renderer;
        ctx.matrix = m;
        ctx.alpha = alpha;
        // A uniform scale of 2 gives determinant 4 and pixelScale 2; fabs keeps a mirrored matrix
        // from a negative root.
        ctx.pixelScale = std::sqrt(std::fabs(m.Determinant()));
        for (size_t i = 0; i < go->components().size(); ++i) {
            Component* comp = go->components()[i].get();
            if (!comp->enabled()) continue;
            auto* d = dynamic_cast<ICanvasDrawable*>(comp);
            if (!d) continue;
            // ctx is reused for each component, so the else branch clears the tint of a Graphic
            // drawn before.
            if (auto* g = dynamic_cast<Graphic*>(comp)) ctx.tint = g->stateTint;
            else ctx.tint = {1, 1, 1, 1};
            Clip(clip);
            d->Draw(ctx);
        }
        for (size_t i = 0; i < go->children().size(); ++i) Node(go->children()[i].get(), m, false, alpha, clip);
    }
};

}  // namespace

void DrawLayers(Renderer& renderer, bool behindWorld) {
    if (!renderer.drawing()) return;
    Walk w;
    w.renderer = &renderer;
    static thread_local std::vector<Canvas*> layers;
    Canvas::LayersInDrawOrder(layers);
    for (Canvas* c : layers) {
        if ((c->sortingOrder < 0) != behindWorld) continue;
        GameObject* root = c->gameObject();
        // The walk starts at the layer root, so alpha and masks of its ancestors are gathered
        // here.
        float alpha = root->parent() ? CanvasGroup::AlphaOf(root->parent()) : 1;
        std::optional<Rect> clip;
        for (GameObject* g = root->parent(); g; g = g->parent())
            if (auto* mask = g->GetComponent<RectMask2D>(); mask && mask->enabled()) {
                Rect r = UiScreenMatrix(g).MapRect(UiLocalRect(g));
                clip = clip ? clip->Intersect(r) : r;
            }
        w.Node(root, {}, true, alpha, clip);
    }
    w.Clip(std::nullopt);
}

}  // namespace UiRender
}  // namespace eng
