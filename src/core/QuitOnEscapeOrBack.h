#pragma once
// Closes the app when the back key (Escape) goes down.
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace Velmoor::Tambrel {

class QuitOnEscapeOrBack : public eng::Component {
public:
    void Update() override {
        if (eng::Input::backPressed())
            if (auto* engine = eng::Engine::Current()) engine->Quit();
    }
};

}  // namespace Velmoor::Tambrel
