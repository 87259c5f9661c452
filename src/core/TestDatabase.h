#pragma once
// A test harness of the developers: a timer label, two buttons that do nothing and a text in
// the immediate-mode panel, and, two seconds in, a test object that only says it woke.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"
#include "platform/ui/ImmediateGui.h"

namespace eng {
class Text;
}

namespace Velmoor::Tambrel {

class TestClass : public eng::Component {
public:
    void Awake() override;
};

class TestDatabase : public eng::GuiComponent {
public:
    eng::Ref<eng::Text> txtTest;
    std::string textData;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void LoadNewData() { textData = "Loading"; }

private:
    eng::Task CreateTestClass();
};

}  // namespace Velmoor::Tambrel
