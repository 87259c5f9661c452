#pragma once
// The home scene (build index 1): the top bar, five tabs (home feed, song lists, achievements,
// online, settings) with the tab bar along the bottom, the home effect behind, and the popups.
namespace eng {
class GameObject;
class Scene;
}  // namespace eng

namespace Velmoor::Tambrel {

struct HomeScene {
    static void Build(eng::Scene& scene);
    // Every template the home scene opens.
    static void RegisterTemplates();
    // A scroll view filling `parent` (inset by the margins) with a clipped viewport and a content
    // node anchored along its top; returns the view's object ("<name>/Viewport/Content" inside).
    static eng::GameObject* ScrollView(eng::GameObject* parent, const char* name, float left, float bottom, float right,
                                       float top);
};

}  // namespace Velmoor::Tambrel
