#pragma once
// The look of the top bar, built by code under a canvas, with the templates of the boards and the
// level-up popup that it opens.
namespace eng {
class GameObject;
}

namespace Velmoor::Tambrel {

class UIUserDisplay;

struct TopBarView {
    // The bar's height in reference pixels, from the top of the screen: what a scene under it keeps clear.
    static constexpr float kHeight = 190;
    // Builds the bar as the canvas's next child (a full-screen node named "TopBar").
    static UIUserDisplay* Build(eng::GameObject* canvas);
    // The templates the bar opens; registered by Build, and by scenes that open them themselves.
    static void RegisterTemplates();
};

}  // namespace Velmoor::Tambrel
