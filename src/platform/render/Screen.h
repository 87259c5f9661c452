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

    // Dots per inch. A desktop window stands for a phone screen of about 6.1 inches unless a
    // density is set (a test, or the TAMBREL_DPI setting); 0 or less means "unknown".
    static float dpi();
    static void SetDpi(float dpi);
    static void ResetDpi();

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
};

}  // namespace eng
