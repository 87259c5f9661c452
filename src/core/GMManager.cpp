/*
 * Draws a panel that sets the level, adds diamonds and coins and clears the preferences. OnGUI
 * shows either two separate buttons or the open panel, as showGMTool says, and runs the handler of
 * a pressed button within the same pass. The typed texts are kept as strings, which the handlers
 * convert with ReadNumber before they call ProfileManager. Install creates the one object that
 * carries the tool from scene to scene.
 */
#include "core/GMManager.h"

#include <imgui.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/ProfileManager.h"
#include "platform/engine/Log.h"
#include "platform/render/Screen.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/ImmediateGui.h"

namespace Velmoor::Tambrel {

namespace {

// Lets Install find the existing tool again, and is tested there before use.
eng::Ref<GMManager> g_installed;

constexpr ImGuiWindowFlags kBare = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;

// A button alone in a window of its own rectangle, so that the panel takes no touch outside it.
bool LoneButton(const char* label, float x, float y, float w, float h) {
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    // Without padding and border, a button of the window's size fills it exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    bool pressed = false;
    if (ImGui::Begin(label, nullptr, kBare)) pressed = ImGui::Button(label, ImVec2(w, h));
    // ImGui requires End even when Begin returned false. The pop count must match the two pushes
    // above.
    ImGui::End();
    ImGui::PopStyleVar(2);
    return pressed;
}

// Cuts a text that is too long and always leaves room for the terminator.
void CopyInto(std::array<char, GMManager::MAX_TEXT_LENGTH + 1>& buffer, const std::string& text) {
    const size_t n = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

// Gives 0 for anything that is not entirely one int: an empty text, "12a" or a number out of
// range. Callers therefore cannot tell bad input from a typed 0.
int GMManager::ReadNumber(const std::string& text) {
    // Blanks around the number and a plus sign are allowed, as in any number field.
    const char* first = text.data();
    const char* last = first + text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (first < last && blank(*first)) ++first;
    while (last > first && blank(last[-1])) --last;
    // std::from_chars accepts a minus but no plus, so the plus is stepped over here. "+5" gives 5,
    // while "+-5" keeps its plus, fails to parse and gives 0.
    if (last - first > 1 && *first == '+' && first[1] != '-') ++first;
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last ? value : 0;
}

// Centres a group of 600 x 800 scaled units. On a 750 x 1334 screen at scale 1 it starts at 375 -
// 300 = 75 and 667 - 400 = 267.
std::array<float, 4> GMManager::GroupRect(int screenWidth, int screenHeight, float scale) {
    const float w = 600 * scale, h = 800 * scale;
    // On a screen smaller than the group it starts at the edge rather than off the screen.
    const float x = std::max(0.0f, static_cast<float>(screenWidth / 2) - 300 * scale);
    const float y = std::max(0.0f, static_cast<float>(screenHeight / 2) - 400 * scale);
    return {x, y, w, h};
}

// Only the level text is cleared; the diamond and coin texts are still there when the panel opens
// again.
void GMManager::OnButtonClose() {
    showGMTool = false;
    level.clear();
}

void GMManager::OnButtonUpdateLevel() {
    if (level.empty()) return;
    eng::Log::Info(level);
    const int value = ReadNumber(level);
    // A typed -1 is ignored silently. Unreadable text arrives as 0 and goes to the warning below
    // instead.
    if (value == -1) return;
    // A level below 1 has no row in the level table.
    if (value < 1) {
        eng::Log::Warning("[GMManager] no level " + std::to_string(value) + " ('" + level + "')");
        return;
    }
    ProfileManager::Instance()->SetLevel(value);
}

void GMManager::OnButtonAddDiamond() {
    if (diamond.empty()) return;
    // Text that is no number reads as 0, so AddDiamond is then called with 0; OnButtonAddCoin
    // works the same way.
    const int value = ReadNumber(diamond);
    if (value != -1) ProfileManager::Instance()->AddDiamond(value);
}

void GMManager::OnButtonAddCoin() {
    if (coin.empty()) return;
    const int value = ReadNumber(coin);
    if (value != -1) ProfileManager::Instance()->AddCoin(value);
}

void GMManager::OnButtonResetPlayerPref() {
    eng::Prefs::DeleteAll();
    eng::Prefs::Save();
}

void GMManager::OnGUI() {
    const float s = eng::ImmediateGui::Scale();
    if (!showGMTool) {
        if (LoneButton("GMTool", 30 * s, 70 * s, 100 * s, 50 * s)) OnButtonGMTool();
        if (LoneButton("Change Music", 30 * s, 150 * s, 200 * s, 100 * s)) OnButtonChangeMusic();
        return;
    }
    const auto group = GroupRect(eng::Screen::width(), eng::Screen::height(), s);
    ImGui::SetNextWindowPos(ImVec2(group[0], group[1]));
    ImGui::SetNextWindowSize(ImVec2(group[2], group[3]));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // Same flags as the lone buttons, except that the panel gets its background back.
    if (ImGui::Begin("GMManager", nullptr, kBare & ~ImGuiWindowFlags_NoBackground)) {
        // Positions and sizes below are in unscaled panel units; this helper and the next multiply
        // them by the scale.
        auto at = [s](float x, float y) { ImGui::SetCursorPos(ImVec2(x * s, y * s)); };
        auto button = [&](const char* label, float x, float y, float w, float h) {
            at(x, y);
            return ImGui::Button(label, ImVec2(w * s, h * s));
        };
        // A field of the given width whose frame is as tall as the buttons beside it.
        auto field = [&](const char* id, std::array<char, MAX_TEXT_LENGTH + 1>& buffer, std::string& text, float x, float y) {
            // The string is the lasting value and the buffer is refilled from it in each pass, so
            // that a text changed by code, as OnButtonClose does, reaches the field.
            CopyInto(buffer, text);
            at(x, y);
            ImGui::SetNextItemWidth(200 * s);
            // The frame's height is the font size plus twice this padding. At scale 1 with a 20
            // pixel font the padding is 15, which makes 15 + 20 + 15 = 50.
            ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                                ImVec2(6 * s, std::max(0.0f, (50 * s - ImGui::GetFontSize()) / 2)));
            if (ImGui::InputText(id, buffer.data(), buffer.size())) text = buffer.data();
            ImGui::PopStyleVar();
        };
        // Closing only changes the state, so the rest of the panel is still drawn in this pass and
        // the two lone buttons return in the next.
        if (button("Close", 0, 0, 100, 50)) OnButtonClose();
        // Each field is drawn before its button, so the handler sees a text edited in the same
        // pass. The "##" gives ImGui an id without a visible label.
        field("##level", levelBuf_, level, 0, 100);
        if (button("Update Level", 300, 100, 200, 50)) OnButtonUpdateLevel();
        field("##diamond", diamondBuf_, diamond, 0, 250);
        if (button("Add Diamond", 300, 250, 200, 50)) OnButtonAddDiamond();
        field("##coin", coinBuf_, coin, 0, 400);
        if (button("Add Coin", 300, 400, 200, 50)) OnButtonAddCoin();
        if (button("Reset PlayerPref", 0, 550, 300, 100)) OnButtonResetPlayerPref();
        if (button("Change Ads SDK", 0, 700, 300, 100)) OnButtonChangeAdsSDK();
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

// May be called repeatedly: while the tool exists, the same one is returned. DontDestroyOnLoad
// keeps its object through scene changes.
GMManager* GMManager::Install() {
    if (auto* gm = g_installed.Get()) return gm;
    eng::GameObject* go = eng::GameObject::Create("GMManager");
    eng::GameObject::DontDestroyOnLoad(go);
    auto* gm = go->AddComponent<GMManager>();
    g_installed = gm;
    return gm;
}

}  // namespace Velmoor::Tambrel
