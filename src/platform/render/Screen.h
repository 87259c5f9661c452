#pragma once
// The size of the screen in pixels. Screen positions (touches, UI, camera) count from the bottom
// left corner with y going up; the renderer turns them into the window's rows.
namespace eng {

class Screen {
public:
    static int width();
    static int height();
    // Set by the window when it opens or is resized, by the headless platform, or by a test.
    static void SetSize(int w, int h);
    // Counts size changes, so that layouts can tell when to recompute.
    static int generation();

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace eng
