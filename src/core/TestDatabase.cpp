/*
 * Shows the running time in a label, draws a small debug panel and creates a TestClass object
 * after a delay. Start launches the delay as a coroutine, so Update and OnGUI carry on while it
 * waits.
 */
#include "core/TestDatabase.h"

#include <imgui.h>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/Text.h"

namespace Velmoor::Tambrel {

void TestClass::Awake() { eng::Log::Info("Test Class Awake"); }

void TestDatabase::Start() { StartCoroutine(CreateTestClass(), "CreateTestClass"); }

eng::Task TestDatabase::CreateTestClass() {
    co_await eng::WaitSeconds(2);
    eng::GameObject::Create("Test Class")->AddComponent<TestClass>();
}

void TestDatabase::Update() {
    // The label is optional: without one, the frame is skipped.
    if (auto* t = txtTest.Get()) t->text = std::to_string(eng::Time::realtimeSinceStartup());
}

void TestDatabase::OnGUI() {
    // Positions and sizes are multiplied by s, so the panel keeps its layout at any interface
    // scale.
    const float s = eng::ImmediateGui::Scale();
    ImGui::SetNextWindowPos(ImVec2(10 * s, 100 * s));
    ImGui::SetNextWindowSize(ImVec2(690 * s, 400 * s));
    if (ImGui::Begin("TestDatabase", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::SetCursorPos(ImVec2(0, 0));
        ImGui::Button("ParseData", ImVec2(200 * s, 50 * s));
        ImGui::SetCursorPos(ImVec2(490 * s, 0));
        ImGui::Button("Load New Data", ImVec2(200 * s, 50 * s));
        ImGui::SetCursorPos(ImVec2(0, 200 * s));
        ImGui::PushTextWrapPos(500 * s);
        // Drawn without format parsing, so a percent sign in the text is shown as it is.
        ImGui::TextUnformatted(textData.c_str());
        ImGui::PopTextWrapPos();
    }
    // ImGui requires End after every Begin, even when Begin returns false, so it stays outside the
    // if.
    ImGui::End();
}

}  // namespace Velmoor::Tambrel
