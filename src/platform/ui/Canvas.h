#pragma once
// A canvas: the root of a UI tree, laid over the screen. Its scaler turns the screen into canvas
// units (a 1080 x 1920 reference matched by width, height or between the two).
//
// Draw order: canvases by sorting order (lower first; negative ones are drawn behind the world
// sprites), then the tree depth first, so that children and later siblings are on top.
// A ScreenSpaceCamera canvas is also placed in the world in front of its camera (the main one by
// default), so that world positions of UI nodes are camera world units; an overlay canvas puts
// its nodes at their screen pixels.
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Geometry.h"

namespace eng {

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;  // none: the main camera
    float planeDistance = 100;
    int sortingOrder = 0;
    // A nested canvas that sorts by its own order instead of drawing with its parent.
    bool overrideSorting = false;

    // The scale from canvas units to screen pixels.
    float scaleFactor() const;
    // The canvas size in canvas units.
    Vec2 size() const;
    bool isRootCanvas() const;
    // Draws as a layer of its own (a root, or a nested canvas with overrideSorting).
    bool isLayer() const;
    // The root canvas above (or at) an object; none outside canvases.
    static Canvas* RootOf(const GameObject* go);
    // Canvas space (centre origin) to screen pixels.
    Affine2 screenMatrix() const;
    Vec3 ScreenToWorld(Vec2 screen, float z = 0) const;
    Vec2 WorldToScreen(Vec3 world) const;

    // Canvases drawn as layers, in draw order (bottom first).
    static std::vector<Canvas*> LayersInDrawOrder();
    // The same into `out` (its room is reused: nothing is allocated once it has grown).
    static void LayersInDrawOrder(std::vector<Canvas*>& out);
    // Lays out every canvas now (positions of all nodes follow their anchors).
    static void ForceUpdateCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void UpdatePlacement();
    const Camera* camera() const;

private:
    uint64_t order_ = 0;  // enable order, for equal sorting orders
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    Vec2 referenceResolution{1080, 1920};
    // 0: match the width, 1: match the height, between: a blend in log space.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize

    float ComputeScale(float screenWidth, float screenHeight) const;
    static float ScaleFor(float w, float h, float refW, float refH, float match);
};

// Fades and disables a whole subtree: alpha multiplies every graphic below it, interactable false
// makes every selectable below it non-interactable, blocksRaycasts false lets the pointer through.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined values along the parents of an object.
    static float AlphaOf(const GameObject* go);
    static bool InteractableAt(const GameObject* go);
    static bool BlocksRaycastsAt(const GameObject* go);
};

}  // namespace eng
