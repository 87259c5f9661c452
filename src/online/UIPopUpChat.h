#pragma once
// The quick-chat palette of the waiting room: the chat button opens it; an entry sends its chat;
// any release of the pointer after the frame it opened in closes it.
#include "platform/engine/GameObject.h"
#include "platform/engine/Task.h"

namespace Velmoor::Tambrel {

class UIPopUpChat : public eng::Component {
public:
    static UIPopUpChat* Instance() { return s_instance.Get(); }

    eng::Ref<eng::GameObject> popUpChat;
    bool isShowPopUp = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnPopUpChat();
    void OnButtonChat(int index);

    // The chat button and the palette under `parent`.
    static UIPopUpChat* Build(eng::GameObject* parent);

private:
    eng::Task ArmNextFrame();
    void Hide();
    static inline eng::Ref<UIPopUpChat> s_instance;
};

}  // namespace Velmoor::Tambrel
