#pragma once
// The developer panel: a "GMTool" button that opens a small panel to set the level, add diamonds
// or coins through the profile, and wipe the preferences. Drawn with the immediate-mode panel
// over the game, only when the game starts with the developer option.
#include <array>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/ui/ImmediateGui.h"

namespace Velmoor::Tambrel {

class GMManager : public eng::GuiComponent {
public:
    // The longest text a field takes.
    static constexpr int MAX_TEXT_LENGTH = 25;

    // The panel is open.
    bool showGMTool = false;
    std::string level, diamond, coin;

    // One pass of the immediate-mode panel.
    void OnGUI() override;

    // What the controls do.
    void OnButtonGMTool() { showGMTool = true; }
    void OnButtonChangeMusic() {}
    void OnButtonClose();
    void OnButtonUpdateLevel();
    void OnButtonAddDiamond();
    void OnButtonAddCoin();
    void OnButtonResetPlayerPref();
    void OnButtonChangeAdsSDK() {}

    // A field's text as a whole number (blanks around it and a plus sign allowed); a text that is
    // not one, or one out of range, reads as 0.
    static int ReadNumber(const std::string& text);
    // The panel's group: (x, y, width, height) in screen pixels, kept on the screen.
    static std::array<float, 4> GroupRect(int screenWidth, int screenHeight, float scale);

    // The panel on a persistent object, shown on every scene; the one there is when it exists.
    static GMManager* Install();

private:
    std::array<char, MAX_TEXT_LENGTH + 1> levelBuf_{}, diamondBuf_{}, coinBuf_{};
};

}  // namespace Velmoor::Tambrel
