#pragma once
// The look and a few builders for UI trees made by code: the palette (deep blue-violet grounds,
// white text, one warm accent), and nodes with their usual components set up.
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace eng::ui {

namespace Palette {
constexpr Color BackgroundTop = Color::Rgba8(48, 32, 112);
constexpr Color Background = Color::Rgba8(29, 20, 72);
constexpr Color BackgroundBottom = Color::Rgba8(16, 11, 42);
constexpr Color Panel = Color::Rgba8(46, 34, 108);
constexpr Color PanelLight = Color::Rgba8(64, 49, 140);
constexpr Color PanelDark = Color::Rgba8(30, 22, 78);
constexpr Color Accent = Color::Rgba8(255, 178, 62);
constexpr Color AccentDark = Color::Rgba8(230, 132, 30);
constexpr Color Text = Color::Rgba8(255, 255, 255);
constexpr Color TextMuted = Color::Rgba8(190, 182, 230);
constexpr Color Positive = Color::Rgba8(78, 212, 160);
constexpr Color Negative = Color::Rgba8(255, 92, 112);
constexpr Color Dim = Color(0, 0, 0, 0.6f);
}  // namespace Palette

// A node with a RectTransform (100 x 100, centred in its parent).
GameObject* Node(GameObject* parent, const std::string& name);
// A root canvas with a scaler for the 1080 x 1920 reference.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0, float matchWidthOrHeight = 0,
                       Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay);
Image* AddImage(GameObject* parent, const std::string& name, const std::string& sprite = "", Color color = {1, 1, 1, 1});
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int fontSize = 44,
              Color color = Palette::Text, TextAnchor alignment = TextAnchor::MiddleCenter);
// A rounded button with a bold label in a child named "Text".
Button* AddButton(GameObject* parent, const std::string& name, const std::string& label, Vec2 size = {420, 130},
                  Color color = Palette::Accent, const std::string& sprite = "rounded");
// The text shows a localised term, again whenever the language changes; a button, its label.
Text* Localize(Text* text, const std::string& term);
Button* Localize(Button* button, const std::string& term);
// A progress bar that shows a value 0..1: a pill track with a filled pill, on a slider the player
// cannot move. Place it through the slider's RectTransform.
Slider* AddProgressBar(GameObject* parent, const std::string& name, Color track = Palette::PanelDark,
                       Color fill = Palette::Positive);
// A rounded panel of the given size.
Image* AddPanel(GameObject* parent, const std::string& name, Vec2 size, Color color = Palette::Panel);
// A full-screen dark image that takes every touch under it.
Image* AddDimBackground(GameObject* parent, const std::string& name = "DimBackground", float alpha = 0.6f);

}  // namespace eng::ui
